#pragma once
// For the tests of the Win32 backend only: the windows behind the
// components, to send them messages and read what the system shows.
#include <windows.h>

class TControl;
class TForm;

HWND Win32Window(const TControl& control);
HWND Win32Window(const TForm& form);
