#pragma once
// What the Linux desktop needs of the window system under it: keys and
// pointer moves, the window that keys go to, the focus given to a launched
// program and the polite close of its windows. The processes, launches and
// sessions are Linux's and stay with the desktop; one server of this kind
// is made for the desktop's whole life, for the display the program was
// started on (X11 or a Wayland compositor).
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace desktop {
struct Answers;  // desktop.h, kept out of here: X11's headers come before this one
}

namespace desktop::linux_impl {

// The program's top-level window that keys go to, and its process.
struct FocusedWindow {
  unsigned long window = 0;  // 0: none (the root, or no focus), or not known
  pid_t pid = 0;             // 0: not known
};

// Where the program's own window is to be, and whether above the others.
struct OwnWindowPlace {
  int left = 0, top = 0, width = 0, height = 0;
  bool onTop = false;
};

class DisplayServer {
 public:
  virtual ~DisplayServer() = default;

  // Presses or releases the key of a Windows virtual-key code.
  virtual void Key(std::uint8_t virtualKey, bool keyUp) = 0;
  // Moves the pointer relative to where it is.
  virtual void MovePointer(int dx, int dy) = 0;
  // Keys and pointer moves made after Hold go out together at Send.
  virtual void Hold() = 0;
  virtual void Send() = 0;
  // Asks each top-level window of the processes to close, politely, where
  // its program understands such a request; no wait without bound.
  virtual void CloseWindowsOf(const std::vector<pid_t>& processes) = 0;
  // The window that keys go to now and its process, as last told; pid 0
  // where the server cannot say.
  virtual FocusedWindow KeyFocus() = 0;
  // Gives the keyboard focus, once, to the first top-level window of a
  // process that belongs accepts; a later call replaces the wish.
  virtual void FocusFirstWindowOf(std::function<bool(pid_t)> belongs) = 0;
  // Puts the program's own window (the one of this process) where it is
  // to be, where the window system leaves that to someone other than the
  // window itself; nothing where the window places itself.
  virtual void PlaceOwnWindow(const OwnWindowPlace&) {}
  // What this server cannot do of the above, in one line of UTF-8 for the
  // operator (where keys go is not known, the stop chord cannot be had);
  // empty when it does all of it.
  virtual std::string Limits() const { return {}; }
  // Whether this server can ask a program's windows whether they answer;
  // and what is known of each group of processes (a launch's), in their
  // order, asked from one thread of the caller's about once a second and
  // never waiting for a program (desktop.h's Answers). Not known where the
  // server cannot ask.
  virtual bool WatchesAnswers() const { return false; }
  virtual std::vector<Answers> AnswersOf(const std::vector<std::vector<pid_t>>& launches);
};

}  // namespace desktop::linux_impl
