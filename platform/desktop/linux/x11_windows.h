#pragma once
// Which top-level windows belong to which processes. A window belongs to
// the process whose connection to the X server created it, and the
// X-Resource extension tells the process of every local client, whether
// or not the program names itself in _NET_WM_PID. Where the extension
// tells nothing (it is missing, or the client is remote), the window's
// _NET_WM_PID is taken instead.
//
// The top-level windows are the root's children and, under a window
// manager that frames them, the frames' children. They are walked once,
// when the registry is made; from then on a thread of its own, on a
// connection of its own, takes in the server's notices of windows made,
// destroyed and reparented as they come, so a close request asks the
// server only who owns them and never walks the tree again.
#include <sys/types.h>

#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/desktop/linux/wake_up.h"

typedef struct _XDisplay Display;
typedef union _XEvent XEvent;

namespace desktop::linux_impl {

class TopLevelWindows {
 public:
  // Opens its connection, watches the root and its children and walks them
  // once. Usable() is false when the server cannot be reached.
  TopLevelWindows();
  ~TopLevelWindows();
  TopLevelWindows(const TopLevelWindows&) = delete;
  TopLevelWindows& operator=(const TopLevelWindows&) = delete;

  // False once the connection is lost: the registry then knows nothing new.
  bool Usable() const;
  // The top-level windows of the given processes, asked of the server on
  // the caller's connection.
  std::vector<unsigned long> OwnedBy(Display* d, const std::vector<pid_t>& pids);

 private:
  void Watch();
  void Handle(const XEvent& event);
  void AddRootChild(unsigned long window);
  void Forget(unsigned long window);
  void Place(unsigned long window, unsigned long parent);

  Display* own_ = nullptr;  // used by the constructor, then by the watcher alone
  unsigned long root_ = 0;
  unsigned long pidAtom_ = 0;
  unsigned long clientMask_ = 0;  // the bits of a resource id that are the client's own
  WakeUp wake_;                   // tells the watcher to end
  bool lost_ = false;             // set by the connection's end

  mutable std::mutex mutex_;  // guards the windows below and lost_
  std::set<unsigned long> rootChildren_;
  std::map<unsigned long, unsigned long> inner_;  // a root child's child, and its parent
  std::thread watcher_;
};

}  // namespace desktop::linux_impl
