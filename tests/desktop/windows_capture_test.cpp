// Pictures on Windows, under Wine: the screen by BitBlt, a window by
// PrintWindow, and the PNG that WIC makes of them read back by WIC pixel
// for pixel.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/desktop/windows/windows_desktop.h"
#include "platform/image/png.h"
#include "wic_read.h"

namespace {

TEST(WindowsCapture, ThePngOfAPictureIsReadBackPixelForPixel) {
  image::Picture picture;
  picture.width = 29;
  picture.height = 17;
  for (std::int32_t y = 0; y < picture.height; ++y) {
    for (std::int32_t x = 0; x < picture.width; ++x) {
      picture.pixels.push_back(static_cast<std::uint32_t>(x * 8) << 16 | static_cast<std::uint32_t>(y * 13) << 8 | 0x33);
    }
  }
  const WicDecoded read = DecodeWithWic(image::PngOf(picture));
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.width, 29u);
  EXPECT_EQ(read.height, 17u);
  EXPECT_EQ(read.pixels, picture.pixels);
}

LRESULT CALLBACK Plain(HWND hwnd, UINT message, WPARAM w, LPARAM l) { return DefWindowProcW(hwnd, message, w, l); }

TEST(WindowsCapture, TheScreenHasItsSizeAndAWindowItsOwnAndColour) {
  WNDCLASSW type{};
  type.lpfnWndProc = Plain;
  type.hInstance = GetModuleHandleW(nullptr);
  type.hbrBackground = CreateSolidBrush(RGB(0, 0, 255));
  type.lpszClassName = L"TessarinCaptureTest";
  RegisterClassW(&type);
  HWND window = CreateWindowExW(WS_EX_TOPMOST, type.lpszClassName, L"capture", WS_POPUP | WS_VISIBLE, 40, 30, 210,
                                120, nullptr, nullptr, type.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  UpdateWindow(window);
  for (int i = 0; i < 20; ++i) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(25);
  }
  desktop::WindowsDesktop system;
  const image::Picture screen = system.Capture(0);
  ASSERT_TRUE(screen.Taken()) << screen.unavailable;
  EXPECT_EQ(screen.width, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(screen.height, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(screen.pixels.at(static_cast<std::size_t>(60) * screen.width + 100), 0x0000ffu) << "the window is on it";

  const image::Picture own = system.Capture(reinterpret_cast<desktop::Handle>(window));
  ASSERT_TRUE(own.Taken()) << own.unavailable;
  EXPECT_EQ(own.width, 210);
  EXPECT_EQ(own.height, 120);
  EXPECT_EQ(own.pixels.at(static_cast<std::size_t>(60) * own.width + 100), 0x0000ffu);
  DestroyWindow(window);
  const image::Picture gone = system.Capture(reinterpret_cast<desktop::Handle>(window));
  EXPECT_FALSE(gone.Taken());
  const WicDecoded read = DecodeWithWic(image::PngOf(screen));
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(static_cast<std::int32_t>(read.width), screen.width);
}

}  // namespace
