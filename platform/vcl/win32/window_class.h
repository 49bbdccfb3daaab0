#pragma once
// The backend's own window classes, registered once each, and the common
// controls it uses.
#include <windows.h>

namespace vcl::win32 {

// Registers the class on first use; its background is the system's
// button-face colour, as the form's is.
const wchar_t* WindowClass(const wchar_t* name, WNDPROC procedure, UINT style = 0);

// The common controls (track bar, progress bar), loaded once.
void LoadCommonControls();

}  // namespace vcl::win32
