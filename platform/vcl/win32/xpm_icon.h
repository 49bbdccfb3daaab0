#pragma once
#include <windows.h>

namespace vcl::win32 {

// An icon of the XPM picture; null when the lines are no picture.
HICON IconOfXpm(const char* const* xpm);

// The application's icon, for windows that have none of their own.
void SetDefaultIcon(HICON icon);
HICON DefaultIcon();

}  // namespace vcl::win32
