#include "platform/desktop/linux/x11/x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "platform/desktop/linux/x11/x11_connection.h"
#include "platform/desktop/linux/x11/x11_properties.h"

namespace desktop::linux_impl {
namespace {

pid_t NetWmPid(Display* d, Window w, Atom pidAtom) {
  return static_cast<pid_t>(PropertyValue(d, w, pidAtom, XA_CARDINAL).value_or(0));
}

}  // namespace

unsigned long ClientMaskOf(Display* d) {
  int event = 0, error = 0;
  if (!XResQueryExtension(d, &event, &error)) return 0;
  int count = 0;
  XResClient* clients = nullptr;
  if (!XResQueryClients(d, &count, &clients) || !clients) return 0;
  const XID mask = count > 0 ? clients[0].resource_mask : 0;
  XFree(clients);
  return mask;
}

std::vector<unsigned long> ChildrenOf(Display* d, unsigned long window) {
  std::vector<unsigned long> out;
  Window root = 0, parent = 0;
  Window* list = nullptr;
  unsigned int n = 0;
  if (XQueryTree(d, window, &root, &parent, &list, &n) && list) {
    out.assign(list, list + n);
    XFree(list);
  }
  return out;
}

ClientPids::ClientPids(Display* d, unsigned long clientMask, unsigned long pidAtom)
    : display_(d), mask_(clientMask), pidAtom_(pidAtom) {
  if (mask_ == 0) return;
  XResClientIdSpec all{None, XRES_CLIENT_ID_PID_MASK};
  long ids = 0;
  XResClientIdValue* values = nullptr;
  if (XResQueryClientIds(d, 1, &all, &ids, &values) != Success) return;
  for (long i = 0; i < ids; ++i) {
    const pid_t pid = XResGetClientPid(&values[i]);
    const auto& [id, length, value] = values[i];  // whose id, and its pid's bytes
    if (pid > 0) pids_[id.client & ~mask_] = pid;
  }
  XResClientIdsDestroy(ids, values);
}

pid_t ClientPids::Of(unsigned long window) const {
  if (mask_ != 0) {
    auto it = pids_.find(window & ~mask_);
    if (it != pids_.end()) return it->second;
  }
  return NetWmPid(display_, window, pidAtom_);
}

pid_t ProcessOfWindow(Display* d, unsigned long window, unsigned long clientMask, unsigned long pidAtom) {
  if (clientMask != 0) {
    XResClientIdSpec client{window, XRES_CLIENT_ID_PID_MASK};
    long ids = 0;
    XResClientIdValue* values = nullptr;
    pid_t pid = 0;
    if (XResQueryClientIds(d, 1, &client, &ids, &values) == Success) {
      for (long i = 0; i < ids && pid <= 0; ++i) pid = XResGetClientPid(&values[i]);
      XResClientIdsDestroy(ids, values);
    }
    if (pid > 0) return pid;
  }
  return NetWmPid(d, window, pidAtom);
}

TopLevelWindows::TopLevelWindows(const char* display) {
  // Its watcher reads the properties of windows that may be gone by then.
  IgnoreVanishedWindows();
  own_ = XOpenDisplay(display);
  if (!own_) {
    lost_ = true;
    return;
  }
  // Once the server went away, the registry keeps what it knew and learns no more.
  MarkLostWhenServerGoes(own_, &lost_);
  root_ = DefaultRootWindow(own_);
  pidAtom_ = XInternAtom(own_, "_NET_WM_PID", False);
  clientMask_ = ClientMaskOf(own_);
  // Watched first and walked afterwards, so that no window made meanwhile
  // is missed; a window seen twice is kept once.
  XSelectInput(own_, root_, SubstructureNotifyMask | FocusFollower::EventMask());
  focus_.Start(own_, root_, clientMask_, pidAtom_);
  for (Window top : ChildrenOf(own_, root_)) AddRootChild(top);
  focus_.Settle(own_, Tree());
  XFlush(own_);
  if (!wake_.Open() || lost_) {
    lost_ = true;
    return;
  }
  watcher_ = std::thread([this] { Watch(); });
}

TopLevelWindows::~TopLevelWindows() {
  if (watcher_.joinable()) {
    ending_ = true;
    wake_.Signal();
    watcher_.join();
  }
  // A lost connection is left as it is: closing it would touch the server again.
  if (own_ && !lost_) XCloseDisplay(own_);
}

bool TopLevelWindows::Usable() const { return !lost_; }

WindowTree TopLevelWindows::Tree() const { return WindowTree{root_, &rootChildren_, &inner_}; }

void TopLevelWindows::FocusFirstWindow(std::function<bool(pid_t)> belongs) {
  focus_.FocusFirstWindow(std::move(belongs));
  // The window may be shown already: the watcher looks at those it knows.
  if (watcher_.joinable()) wake_.Signal();
}

// The watcher: takes in the notices as they come, until it is told to end
// or the connection is lost.
void TopLevelWindows::Watch() {
  pollfd fds[2] = {{wake_.Fd(), POLLIN, 0}, {ConnectionNumber(own_), POLLIN, 0}};
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      // Settling asks the server, and a notice that comes meanwhile may be
      // read from the connection with the answer: it then waits in Xlib's
      // queue or in the one beneath it, where poll would not see it.
      // XPending takes in whatever was read, and reads what is there,
      // without asking the server anything; only when it finds nothing is
      // poll the one to wait.
      for (;;) {
        while (!lost_ && XPending(own_) > 0) {
          XEvent event;
          XNextEvent(own_, &event);
          Handle(event);
        }
        if (lost_) return;
        focus_.Settle(own_, Tree());
        if (lost_) return;
        if (XPending(own_) == 0) break;
      }
      if (lost_) return;
    }
    if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
    if (fds[0].revents & POLLIN) {
      if (ending_) return;
      wake_.Drain();
    }
  }
}

void TopLevelWindows::AddRootChild(unsigned long window) {
  if (window == focus_.ClockWindow()) return;
  inner_.erase(window);
  if (!rootChildren_.insert(window).second) return;
  XSelectInput(own_, window, SubstructureNotifyMask | FocusFollower::EventMask() | FocusFollower::ClientEventMask());
  for (Window child : ChildrenOf(own_, window)) AddFrameChild(child, window);
}

// A root child's child: under a manager that frames, the program's window.
void TopLevelWindows::AddFrameChild(unsigned long window, unsigned long frame) {
  inner_[window] = frame;
  XSelectInput(own_, window, FocusFollower::ClientEventMask());
}

void TopLevelWindows::Forget(unsigned long window) {
  if (rootChildren_.erase(window) > 0) {
    std::erase_if(inner_, [&](const auto& entry) { return entry.second == window; });
  }
  inner_.erase(window);
}

void TopLevelWindows::Place(unsigned long window, unsigned long parent) {
  if (parent == root_) {
    AddRootChild(window);
  } else if (rootChildren_.count(parent) > 0) {
    Forget(window);
    AddFrameChild(window, parent);
  } else {
    Forget(window);  // deeper than a frame's child: no top-level window
  }
}

void TopLevelWindows::Handle(const XEvent& event) {
  focus_.Note(event);
  switch (event.type) {
    case CreateNotify:
      Place(event.xcreatewindow.window, event.xcreatewindow.parent);
      break;
    case DestroyNotify:
      Forget(event.xdestroywindow.window);
      break;
    case ReparentNotify:
      // Told to the old parent and to the new one; the second notice changes nothing.
      Place(event.xreparent.window, event.xreparent.parent);
      break;
    default:
      break;
  }
}

std::vector<unsigned long> TopLevelWindows::OwnedBy(Display* d, const std::vector<pid_t>& pids) {
  std::vector<unsigned long> windows;
  if (pids.empty()) return windows;
  std::vector<Window> tops;
  std::vector<std::pair<Window, Window>> inner;
  {
    std::lock_guard lock(mutex_);
    tops.assign(rootChildren_.begin(), rootChildren_.end());
    inner.assign(inner_.begin(), inner_.end());
  }
  const ClientPids clients(d, clientMask_, pidAtom_);
  auto belongs = [&](Window w) {
    const pid_t pid = clients.Of(w);
    return pid > 0 && std::find(pids.begin(), pids.end(), pid) != pids.end();
  };
  for (Window top : tops) {
    if (belongs(top)) windows.push_back(top);
  }
  for (const auto& [window, parent] : inner) {
    // A frame's child counts only when its frame is none of the program's own.
    if (std::find(windows.begin(), windows.end(), parent) == windows.end() && belongs(window)) {
      windows.push_back(window);
    }
  }
  return windows;
}

}  // namespace desktop::linux_impl
