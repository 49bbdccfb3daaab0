#include "platform/desktop/window_system.h"

#include <X11/Xlib.h>

namespace desktop {

bool WindowSystemAnswers(const std::string& platform, const std::string& display) {
  if (platform != "xcb") return true;
  Display* connection = XOpenDisplay(display.empty() ? nullptr : display.c_str());
  if (!connection) return false;
  XCloseDisplay(connection);
  return true;
}

}  // namespace desktop
