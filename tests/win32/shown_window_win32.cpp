// The window as Win32 shows it.
#include <windows.h>

#include "main/window/form1.h"
#include "platform/text/cp1251.h"
#include "platform/text/windows_text.h"
#include "platform/vcl/win32/win32_access.h"
#include "shown_window.h"

namespace {

std::string Utf8(const std::wstring& text) { return windows_text::Narrow(text); }

std::vector<std::string> Texts(HMENU menu) {
  std::vector<std::string> out;
  for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
    wchar_t text[128] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
    out.push_back(Utf8(text));
  }
  return out;
}

}  // namespace

ShownBox ShownBounds(const TControl& control) {
  const HWND hwnd = Win32Window(control);
  RECT r{};
  GetWindowRect(hwnd, &r);
  MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
  return {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right - r.left),
          static_cast<int>(r.bottom - r.top)};
}

const void* Shown(const TControl& control) { return Win32Window(control); }
const void* ShownParent(const TControl& control) { return GetParent(Win32Window(control)); }
const void* ShownClient(const TForm& form) { return Win32Window(form); }

std::string ShownText(const TControl& control) {
  const HWND hwnd = Win32Window(control);
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return Utf8(text);
}

std::vector<std::string> ShownMenuBar(const TForm1& form) { return Texts(GetMenu(Win32Window(form))); }

std::vector<std::string> ShownMenuList(const TForm1& form, int barIndex) {
  return Texts(GetSubMenu(GetMenu(Win32Window(form)), barIndex));
}
