#include "platform/vcl/win32/window_face.h"

#include <windows.h>

namespace vcl::win32 {

std::wstring ChooseWindowFace(const FaceFacts& facts) {
  if (facts.underWine) {
    for (const wchar_t* face : {L"Nimbus Sans", L"DejaVu Sans Condensed", L"DejaVu Sans"}) {
      if (facts.installed(face)) return face;
    }
  }
  return facts.dialogFace;
}

namespace {

bool UnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

bool Installed(const std::wstring& face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = RUSSIAN_CHARSET;
  face.copy(wanted.lfFaceName, LF_FACESIZE - 1);
  bool found = false;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(
      screen, &wanted,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM seen) -> int {
        *reinterpret_cast<bool*>(seen) = true;
        return 0;
      },
      reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

std::wstring DialogFace() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return L"MS Shell Dlg";
  return metrics.lfMessageFont.lfFaceName;
}

}  // namespace

FaceFacts SystemFaceFacts() { return FaceFacts{UnderWine(), Installed, DialogFace()}; }

const std::wstring& WindowFace() {
  static const std::wstring face = ChooseWindowFace(SystemFaceFacts());
  return face;
}

}  // namespace vcl::win32
