#pragma once
// Whether programs' windows answer, by EWMH's _NET_WM_PING: each round
// sends the ping to every viewable top-level window of the processes asked
// about whose WM_PROTOCOLS lists it, and reads the answers that came back
// since, which a program sends to the root window. A window is silent from
// its last answer (or from when it was first seen); one that lists no ping
// is not watched. The pings have a connection of their own, used by the caller's
// thread alone, so that no other connection waits for them; a round makes
// a few round trips to the server and never waits for a program.
#include <sys/types.h>

#include <chrono>
#include <map>
#include <utility>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/desktop/linux/x11/x11_clients.h"

namespace desktop::linux_impl {

class WindowPings {
 public:
  // Opens its connection to the display named, or DISPLAY's; a round
  // knows nothing when it cannot, or once the connection was lost.
  explicit WindowPings(const char* display = nullptr);
  ~WindowPings();
  WindowPings(const WindowPings&) = delete;
  WindowPings& operator=(const WindowPings&) = delete;

  // One round: what is known of each group of processes (a launch's), in
  // their order, as of the answers read now; then the pings of the round.
  std::vector<Answers> Round(const std::vector<std::vector<pid_t>>& launches);
  // False when the connection could not be had, or was lost.
  bool Usable() const { return d_ && !lost_; }

 private:
  void ReadAnswers(std::chrono::steady_clock::time_point now);

  Display* d_ = nullptr;
  bool lost_ = false;
  unsigned long root_ = 0;
  unsigned long ping_ = 0;
  unsigned long pidAtom_ = 0;
  unsigned long clientMask_ = 0;
  ClientAtoms atoms_;
  long serial_ = 0;
  // The windows pinged, with their process, and when each was last heard
  // from (or first seen). A program launched again may get the window
  // number its last life had: the process tells the two apart.
  std::map<std::pair<unsigned long, pid_t>, std::chrono::steady_clock::time_point> heard_;
};

}  // namespace desktop::linux_impl
