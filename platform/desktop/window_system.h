#pragma once
// The window system the program's window and its desktop are on, chosen
// once as the program starts, before it starts any thread; the desktop
// (CreateSystemDesktop) and the stop key (CreateStopKey) are then that
// window system's. On Linux the kinds are x11, wayland and none (no
// display: the window's platform is the user's own and needs none);
// Windows has one.
#include <string>

namespace desktop {

// What the command line says of it. Texts in UTF-8.
struct WindowSystemWish {
  std::string desktop;   // --desktop: "x11" or "wayland"; empty: as the environment says
  std::string platform;  // Qt's -platform, when given
  std::string display;   // Qt's -display, when given: the X display, for x11
};

struct WindowSystem {
  std::string kind;        // "x11", "wayland", "none", "windows"
  // The toolkit platform that puts the window on it ("xcb", "wayland"), or
  // empty where the window's platform is the user's own (Qt's -platform or
  // QT_QPA_PLATFORM) or the system has but one.
  std::string windowPlatform;
  // The platform the kind's windows are on, the user's or not: the window
  // is on the desktop's window system when its toolkit runs on this one.
  std::string kindPlatform;
  std::string problem;  // one line of UTF-8 when there is none, or it does not answer; else empty
};

// Whether the text names a kind the user may ask for (--desktop,
// TESSARIN_DESKTOP): x11 or wayland. On Linux alone.
bool IsWindowSystemName(const std::string& name);

// Chooses the window system and asks whether it answers. Once a kind is
// chosen, the display the desktop works on is the one given (-display)
// for everything it does there: its connections, the stop key and the
// launched programs' DISPLAY.
WindowSystem UseWindowSystem(const WindowSystemWish& wish);

}  // namespace desktop
