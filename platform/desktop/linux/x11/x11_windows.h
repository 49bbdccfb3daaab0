#pragma once
// Which top-level windows belong to which processes. A window belongs to
// the process whose connection to the X server created it, and the
// X-Resource extension tells the process of every local client, whether
// or not the program names itself in _NET_WM_PID. Where the extension
// tells nothing (it is missing, or the client is remote), the window's
// _NET_WM_PID is taken instead.
//
// The top-level windows are the root's children and, under a window
// manager that frames them, the frames' children; which of them is a
// program's own window, the focus follower tells (x11_clients.h). They are walked once,
// when the registry is made; from then on a thread of its own, on a
// connection of its own, takes in the server's notices of windows made,
// destroyed and reparented as they come, so a close request asks the
// server only who owns them and never walks the tree again. The same
// thread follows the keyboard focus (x11_focus.h).
#include <sys/types.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/desktop/linux/wake_up.h"
#include "platform/desktop/linux/x11/x11_focus.h"

typedef struct _XDisplay Display;
typedef union _XEvent XEvent;

namespace desktop::linux_impl {

// The bits of a resource id that a client chooses itself; the rest is the
// client's base. 0 when the server has no X-Resource extension.
unsigned long ClientMaskOf(Display* d);
// The window's children, bottom first; none when it is gone.
std::vector<unsigned long> ChildrenOf(Display* d, unsigned long window);

// The process whose connection made the window, told by the X-Resource
// extension (when clientMask is not 0: the server has it), else by the
// window's _NET_WM_PID; 0 when neither tells.
pid_t ProcessOfWindow(Display* d, unsigned long window, unsigned long clientMask, unsigned long pidAtom);

// The same for many windows: the process of each local client, asked of
// the server in one question; a window of a client it does not tell is
// asked for its _NET_WM_PID.
class ClientPids {
 public:
  ClientPids(Display* d, unsigned long clientMask, unsigned long pidAtom);
  // The process whose connection made the window; 0 when not known.
  pid_t Of(unsigned long window) const;

 private:
  Display* display_;
  unsigned long mask_;
  unsigned long pidAtom_;
  std::map<unsigned long, pid_t> pids_;  // by the base of a client's resource ids
};

class TopLevelWindows {
 public:
  // Opens its connection (to the display named, or DISPLAY's), watches the
  // root and its children and walks them once. Usable() is false when the
  // server cannot be reached.
  explicit TopLevelWindows(const char* display = nullptr);
  ~TopLevelWindows();
  TopLevelWindows(const TopLevelWindows&) = delete;
  TopLevelWindows& operator=(const TopLevelWindows&) = delete;

  // False once the connection is lost: the registry then knows nothing new.
  bool Usable() const;
  // The top-level windows of the given processes, asked of the server on
  // the caller's connection.
  std::vector<unsigned long> OwnedBy(Display* d, const std::vector<pid_t>& pids);

  // Where keys go now, as the watcher last saw it: no round trip.
  FocusedWindow Focused() const { return focus_.Focused(); }
  // The first window of a process that belongs accepts gets the keyboard
  // focus once it is viewable, whether it is shown before the call or
  // after; a later call replaces the wish.
  void FocusFirstWindow(std::function<bool(pid_t)> belongs);

 private:
  void Watch();
  void Handle(const XEvent& event);
  void AddRootChild(unsigned long window);
  void AddFrameChild(unsigned long window, unsigned long frame);
  void Forget(unsigned long window);
  void Place(unsigned long window, unsigned long parent);
  WindowTree Tree() const;

  Display* own_ = nullptr;  // used by the constructor, then by the watcher alone
  unsigned long root_ = 0;
  unsigned long pidAtom_ = 0;
  unsigned long clientMask_ = 0;  // the bits of a resource id that are the client's own
  WakeUp wake_;                      // tells the watcher of a new wish, or to end
  std::atomic<bool> ending_{false};  // the registry goes: the watcher ends when woken
  std::atomic<bool> lost_{false};    // set by the connection's end

  mutable std::mutex mutex_;  // guards the windows below and the focus follower's watcher side
  std::set<unsigned long> rootChildren_;
  std::map<unsigned long, unsigned long> inner_;  // a root child's child, and its parent
  FocusFollower focus_;
  std::thread watcher_;
};

}  // namespace desktop::linux_impl
