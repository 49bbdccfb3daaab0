#pragma once
// The kinds of window system the Linux desktop works on, one row each: its
// name, the Qt platform that puts the program's window on it, whether it
// answers, how its display server is opened, how its stop key is made and
// how its screen is pictured.
// A new kind is one more row. Which row a run uses is chosen once as the
// program starts (window_system_choice.h); the rest of the desktop asks
// the row, never the kind's name.
#include <memory>
#include <string>

#include "platform/desktop/linux/display_server.h"
#include "platform/desktop/linux/screen_capture.h"
#include "platform/desktop/stop_key.h"

namespace desktop::linux_impl {

struct ServerOpening {
  std::unique_ptr<DisplayServer> server;  // nothing when the kind gives the desktop no way to type
  std::string problem;                    // then why, in one line of UTF-8
};

struct WindowSystemKind {
  const char* name;        // "x11", "wayland", "none"
  const char* qtPlatform;  // the Qt platform of its windows
  // Empty when its server answers on the display that the environment (for
  // X, or the display given) names; else one line of UTF-8 saying why not.
  std::string (*problem)(const std::string& display);
  // Its display server, for a desktop's whole life.
  ServerOpening (*open)();
  // Its stop key. One that cannot be had at all says why at Grab.
  std::unique_ptr<StopKey> (*stopKey)(StopKey::Pressed pressed);
  // Its pictures of the screen and of a window, for a desktop's whole
  // life; a kind whose server gives none says so at each.
  std::unique_ptr<ScreenCapture> (*capture)();
};

// The kind of the name; nothing for a name of no kind.
const WindowSystemKind* KindNamed(const std::string& name);

// The kind that UseWindowSystem chose. Where the program never chose one
// (a test of the desktop), the one the environment names now, or none.
const WindowSystemKind& ChosenKind();

// A stop key that is never had, for the reason given.
std::unique_ptr<StopKey> StopKeyNotHad(std::string reason);

}  // namespace desktop::linux_impl
