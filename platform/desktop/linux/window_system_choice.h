#pragma once
// Which kind of window system the program works on, chosen once as it
// starts, from its options and its environment alone (nothing is asked of
// any server here; whether the chosen one answers is its kind's to tell):
//
//   1. --desktop x11|wayland;
//   2. else TESSARIN_DESKTOP (x11 or wayland);
//   3. else Qt's -display, which names an X display: x11;
//   4. else XDG_SESSION_TYPE (x11 or wayland), when the variable that
//      names that kind's display (DISPLAY, WAYLAND_DISPLAY) is set too;
//   5. else WAYLAND_DISPLAY set: wayland; then DISPLAY set: x11;
//   6. else, when the window's toolkit platform was named by the user
//      (-platform or QT_QPA_PLATFORM: a window that may need no display),
//      none;
//   7. else no kind, and one line naming both variables.
// A variable set to the empty text counts as not set.
#include <functional>
#include <optional>
#include <string>

namespace desktop::linux_impl {

struct KindChoice {
  std::string kind;     // "x11", "wayland" or "none"; empty when none can be had
  std::string problem;  // then why, in one line of UTF-8
};

struct KindWish {
  std::string desktop;          // --desktop, when given
  std::string display;          // Qt's -display, when given
  bool platformNamed = false;   // the window's platform is the user's own
};

// A variable of the environment, or nothing when it is not set.
using Environment = std::function<std::optional<std::string>(const char* name)>;

KindChoice ChooseKind(const KindWish& wish, const Environment& environment);

// Whether the text names a kind that the user may ask for: x11 or wayland.
bool IsKindName(const std::string& name);

}  // namespace desktop::linux_impl
