#pragma once
#include <windows.h>

namespace vcl::win32 {

// An icon of the XPM picture; null when the lines are no picture.
HICON IconOfXpm(const char* const* xpm);

// The application's icon, for windows that have none of their own, and
// whether it is the icon of a picture: a window given the same picture
// shows it, and no other icon is made of it.
void SetDefaultIcon(HICON icon, const char* const* xpm);
HICON DefaultIcon();
bool IsDefaultIconOf(const char* const* xpm);

}  // namespace vcl::win32
