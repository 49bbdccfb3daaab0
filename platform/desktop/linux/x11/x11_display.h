#pragma once
// The X11 kind of display server: one connection to the X server, opened
// at first use and opened anew after the server went away; keys and
// pointer moves through XTest. Without a display every call does nothing.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/desktop/linux/display_server.h"

typedef struct _XDisplay Display;

namespace desktop {
namespace linux_impl {
class TopLevelWindows;
class WindowPings;
}

class X11Display : public linux_impl::DisplayServer {
 public:
  X11Display();
  ~X11Display() override;
  X11Display(const X11Display&) = delete;
  X11Display& operator=(const X11Display&) = delete;

  // Presses or releases the key of a Windows virtual-key code.
  void Key(std::uint8_t virtualKey, bool keyUp) override;
  // Moves the pointer relative to where it is.
  void MovePointer(int dx, int dy) override;
  // Keys and pointer moves made after Hold are flushed together by Send,
  // in one write; the connection is looked at once between the two.
  void Hold() override;
  void Send() override;
  // Sends WM_DELETE_WINDOW to each top-level window of the processes that
  // understands it.
  void CloseWindowsOf(const std::vector<pid_t>& processes) override;
  // The top-level window that keys go to now and its process, as the
  // window registry last saw them; nothing without a display.
  linux_impl::FocusedWindow KeyFocus() override;
  // Gives the keyboard focus, once, to the first top-level window of a
  // process that belongs accepts, when it is viewable; a later call
  // replaces the wish.
  void FocusFirstWindowOf(std::function<bool(pid_t)> belongs) override;
  // _NET_WM_PING, on a connection of the pings' own (x11_pings.h), opened
  // at the first round and anew once lost.
  bool WatchesAnswers() const override { return true; }
  std::vector<Answers> AnswersOf(const std::vector<std::vector<pid_t>>& launches) override;

 private:
  Display* Connection();
  bool StillConnected();
  // The window registry, made at first use and anew once its connection
  // was lost; nothing without a display.
  linux_impl::TopLevelWindows* Windows();
  unsigned char KeycodeFor(Display* d, unsigned long sym);
  Display* display_ = nullptr;
  bool dead_ = false;  // the server went away from display_
  bool xtest_ = false;
  bool holding_ = false;
  bool checkedInHold_ = false;  // the connection was found whole since Hold
  std::unique_ptr<linux_impl::TopLevelWindows> windows_;
  std::vector<std::pair<unsigned long, unsigned char>> spares_;  // keysym, keycode
  std::mutex pingsMutex_;
  std::unique_ptr<linux_impl::WindowPings> pings_;
};

}  // namespace desktop
