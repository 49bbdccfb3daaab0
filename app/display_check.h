#pragma once
// The line for a window system that gives the program no window after all:
// a platform that Qt could not start, a window that Windows would not make.
// Whether the chosen window system answers at all is asked before, by its
// kind (platform/desktop/window_system.h).
#include <string>

// The reason is the system's own message; the variable named is the one
// that names the display of the window system chosen (DISPLAY,
// WAYLAND_DISPLAY).
std::string WindowSystemFailure(const std::string& systemMessage, const char* displayVariable = "DISPLAY");
