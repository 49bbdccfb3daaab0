#pragma once
// The backend's own window classes, registered once each, and the common
// controls it uses.
#include <windows.h>

namespace vcl::win32 {

// Registers the class on first use; its background is the system's
// button-face colour, as the form's is, and its windows' icon, large and
// small, is `icon`.
const wchar_t* WindowClass(const wchar_t* name, WNDPROC procedure, UINT style = 0, HICON icon = nullptr);

// The common controls (track bar, progress bar, and version 6 of the stock
// ones), loaded once, as the first control is made.
void LoadCommonControls();

}  // namespace vcl::win32
