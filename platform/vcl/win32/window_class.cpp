#include "platform/vcl/win32/window_class.h"

#include <commctrl.h>

#include <set>
#include <string>

namespace vcl::win32 {

const wchar_t* WindowClass(const wchar_t* name, WNDPROC procedure, UINT style, HICON icon) {
  static std::set<std::wstring> registered;
  if (registered.insert(name).second) {
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.style = style;
    type.lpfnWndProc = procedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    type.hIcon = icon;
    type.hIconSm = icon;
    type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    type.lpszClassName = name;
    RegisterClassExW(&type);
  }
  return name;
}

void LoadCommonControls() {
  static const bool loaded = [] {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_BAR_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES;
    return InitCommonControlsEx(&controls) != FALSE;
  }();
  (void)loaded;
}

}  // namespace vcl::win32
