#pragma once
// For the tests of the Win32 backend only: the windows behind the
// components, to send them messages and read what the system shows.
#include <windows.h>

class TControl;
class TForm;

// The window, made first if it waits for its panel to be shown.
HWND Win32Window(const TControl& control);
HWND Win32Window(const TForm& form);
// Whether the control's window has been made.
bool Win32WindowMade(const TControl& control);
