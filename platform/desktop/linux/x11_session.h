#pragma once
// One connection to the X server, opened at first use and opened anew
// after the server went away. Without a display every call does nothing.
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

typedef struct _XDisplay Display;

namespace desktop {
namespace linux_impl {
class TopLevelWindows;
}

class X11Session {
 public:
  X11Session();
  ~X11Session();
  X11Session(const X11Session&) = delete;
  X11Session& operator=(const X11Session&) = delete;

  // Presses or releases the key of a Windows virtual-key code.
  void Key(std::uint8_t virtualKey, bool keyUp);
  // Moves the pointer relative to where it is.
  void MovePointer(int dx, int dy);
  // Sends WM_DELETE_WINDOW to each top-level window of the processes that
  // understands it.
  void CloseWindowsOf(const std::vector<pid_t>& processes);

 private:
  Display* Connection();
  bool StillConnected();
  unsigned char KeycodeFor(Display* d, unsigned long sym);
  Display* display_ = nullptr;
  bool dead_ = false;  // the server went away from display_
  bool xtest_ = false;
  std::unique_ptr<linux_impl::TopLevelWindows> windows_;  // made at the first close request
  std::vector<std::pair<unsigned long, unsigned char>> spares_;  // keysym, keycode
};

}  // namespace desktop
