#pragma once
// What a Wayland compositor tells a client of its windows, where it tells
// anything at all: the core protocol gives an ordinary client no other
// client's windows, so each compositor's own interface is asked (sway's
// IPC). Without one, where keys go is not known, and the launched program
// is given no focus and no close request.
#include <sys/types.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/desktop/linux/display_server.h"

namespace desktop::linux_impl {

class WaylandWindows {
 public:
  virtual ~WaylandWindows() = default;
  // As DisplayServer's of the same names.
  virtual FocusedWindow KeyFocus() = 0;
  virtual void FocusFirstWindowOf(std::function<bool(pid_t)> belongs) = 0;
  virtual void CloseWindowsOf(const std::vector<pid_t>& processes) = 0;
  virtual void PlaceOwnWindow(const OwnWindowPlace& place) = 0;
  // Told, on a thread of the windows' own, each time the compositor has
  // replaced the keymap of the clients' keyboards with its own (a reload,
  // an input command): the virtual keyboard's is to be given again.
  virtual void OnKeymapReplaced(std::function<void()> replaced) = 0;
};

// sway's windows, when SWAYSOCK names an IPC socket that answers; nothing
// otherwise.
std::unique_ptr<WaylandWindows> OpenSwayWindows();

}  // namespace desktop::linux_impl
