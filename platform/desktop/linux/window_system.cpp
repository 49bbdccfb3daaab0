#include "platform/desktop/window_system.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace desktop {

bool WindowSystemAnswers(const std::string& platform, const std::string& display) {
  if (platform != "xcb") return true;
  Display* connection = XOpenDisplay(display.empty() ? nullptr : display.c_str());
  if (!connection) return false;
  XCloseDisplay(connection);
  return true;
}

// Every connection is made to the display the environment names, and the
// launched programs inherit it.
void UseDisplay(const std::string& display) {
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
}

}  // namespace desktop
