// Pictures of the screen and of a window: the screen's own device context
// copied by BitBlt (with CAPTUREBLT, so that layered windows are in it),
// and a window drawn by PrintWindow, which Wine 8 answers with WM_PRINT;
// where a window cannot draw itself so, its part of the screen. A window
// that does not answer WM_NULL at once is not asked to draw itself: a hung
// window would hold the caller's thread for as long as it hangs.
#include <windows.h>

#include <string>

#include "platform/desktop/windows/windows_desktop.h"

namespace desktop::windows_impl {
namespace {

image::Picture None(std::string why) {
  image::Picture picture;
  picture.unavailable = std::move(why);
  return picture;
}

// How long a window may take to answer before it is taken for hung.
constexpr UINT kAnswerWaitMs = 100;

std::string Failure(const char* call) { return std::string(call) + " не удался: ошибка " + std::to_string(GetLastError()); }

}  // namespace

image::Picture CapturePicture(Handle window) {
  const auto hwnd = reinterpret_cast<HWND>(window);
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (hwnd && !GetWindowRect(hwnd, &area)) return None("окна " + std::to_string(window) + " больше нет");
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return None("снимок пуст: размер " + std::to_string(width) + "×" + std::to_string(height));

  HDC screen = GetDC(nullptr);
  if (!screen) return None(Failure("GetDC"));
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = memory ? CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  image::Picture picture;
  if (!bitmap || !bits) {
    picture = None(Failure("CreateDIBSection"));
  } else {
    HGDIOBJ before = SelectObject(memory, bitmap);
    DWORD_PTR result = 0;
    const bool answers =
        hwnd && SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kAnswerWaitMs, &result) != 0;
    bool drawn = answers && PrintWindow(hwnd, memory, 0);
    if (!drawn) drawn = BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY | CAPTUREBLT);
    GdiFlush();
    if (drawn) {
      picture.width = width;
      picture.height = height;
      const auto* pixels = static_cast<const std::uint32_t*>(bits);
      picture.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
      for (std::uint32_t& p : picture.pixels) p &= 0xffffff;  // BGRA in memory: 0x00RRGGBB read as a number
    } else {
      picture = None(Failure("BitBlt"));
    }
    SelectObject(memory, before);
  }
  if (bitmap) DeleteObject(bitmap);
  if (memory) DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return picture;
}

}  // namespace desktop::windows_impl
