#include "platform/desktop/linux/x11_focus.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>

#include "platform/desktop/linux/x11_windows.h"

namespace desktop::linux_impl {
namespace {

// How long the server may take to tell its time.
constexpr auto kTimePatience = std::chrono::seconds(1);
// Deeper than this, a window is no one's program window.
constexpr int kMaxDepth = 64;
// The source indication of a _NET_ACTIVE_WINDOW message from a pager or a
// tool acting for the user, which a window manager does not second-guess.
constexpr long kSourceTool = 2;

Window PropertyWindow(Display* d, Window w, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window value = 0;
  if (XGetWindowProperty(d, w, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
      data) {
    if (type == XA_WINDOW && format == 32 && count == 1) value = *reinterpret_cast<unsigned long*>(data);
    XFree(data);
  }
  return value;
}

bool HasInner(const WindowTree& tree, Window parent) {
  return std::any_of(tree.inner->begin(), tree.inner->end(), [&](const auto& entry) { return entry.second == parent; });
}

// A frame's only child; 0 when it has none or several.
Window SoleInner(const WindowTree& tree, Window parent) {
  Window sole = 0;
  for (const auto& [child, frame] : *tree.inner) {
    if (frame != parent) continue;
    if (sole != 0) return 0;
    sole = child;
  }
  return sole;
}

// The window itself when it is one of the tree, else its ancestor that is.
Window TopOf(Display* d, Window w, const WindowTree& tree) {
  for (int depth = 0; depth < kMaxDepth && w != 0; ++depth) {
    if (tree.inner->count(w) != 0 || tree.rootChildren->count(w) != 0) return w;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
    if (children) XFree(children);
    if (parent == tree.root) return w;  // a root child not taken in yet
    w = parent;
  }
  return 0;
}

// A window that can have the focus: shown, left to the window manager, and
// one that takes input.
bool Focusable(Display* d, Window w) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(d, w, &attributes) && attributes.map_state == IsViewable &&
         !attributes.override_redirect && attributes.c_class == InputOutput;
}

}  // namespace

long FocusFollower::EventMask() { return FocusChangeMask | EnterWindowMask | LeaveWindowMask; }

void FocusFollower::Start(Display* d, unsigned long root, unsigned long clientMask, unsigned long pidAtom) {
  root_ = root;
  clientMask_ = clientMask;
  pidAtom_ = pidAtom;
  clockAtom_ = XInternAtom(d, "WM_NAME", False);
  checkAtom_ = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  supportedAtom_ = XInternAtom(d, "_NET_SUPPORTED", False);
  activeAtom_ = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.event_mask = PropertyChangeMask;
  clock_ = XCreateWindow(d, root_, -1, -1, 1, 1, 0, 0, InputOnly, nullptr, CWOverrideRedirect | CWEventMask,
                         &attributes);
  stale_ = true;  // the focus as it is now is found at the first settling
}

FocusedWindow FocusFollower::Focused() const {
  std::lock_guard lock(mutex_);
  return focused_;
}

void FocusFollower::FocusFirstWindow(std::function<bool(pid_t)> belongs) {
  std::lock_guard lock(mutex_);
  belongs_ = std::move(belongs);
  ++expected_;
}

void FocusFollower::Note(const XEvent& event) {
  switch (event.type) {
    case FocusIn:
    case FocusOut:
      // A grab's notices come from the root down to the grabbing window:
      // the last one names the window of the tree that holds it.
      if (event.type == FocusIn && event.xfocus.mode == NotifyGrab) grab_ = event.xfocus.window;
      if (event.xfocus.mode == NotifyUngrab) grab_ = 0;
      stale_ = true;
      break;
    case MapNotify:
      mapped_.push_back(event.xmap.window);
      stale_ = true;
      break;
    case DestroyNotify:
      if (event.xdestroywindow.window == grab_) grab_ = 0;
      if (event.xdestroywindow.window == knownWindow_) knownWindow_ = 0;
      stale_ = true;
      break;
    case EnterNotify:
    case LeaveNotify:
    case UnmapNotify:
    case ReparentNotify:
      stale_ = true;
      break;
    default:
      break;
  }
}

void FocusFollower::Settle(Display* d, const WindowTree& tree) {
  GiveFocusIfDue(d, tree);
  mapped_.clear();
  if (!stale_) return;
  stale_ = false;
  const FocusedWindow now = Find(d, tree);
  std::lock_guard lock(mutex_);
  focused_ = now;
}

FocusedWindow FocusFollower::Find(Display* d, const WindowTree& tree) {
  Window focus = grab_;
  if (focus == root_) return {};  // grabbed on the root: keys go to no window of the tree
  if (focus == 0) {
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
  }
  if (focus == None) return {};
  Window top = 0;
  if (focus == PointerRoot || focus == root_) {
    top = UnderPointer(d, tree);
  } else {
    top = TopOf(d, focus, tree);
    // A frame with the focus passes keys to the program's window inside it.
    if (top != 0 && tree.rootChildren->count(top) != 0 && HasInner(tree, top)) {
      const Window under = UnderPointer(d, tree);
      const auto it = tree.inner->find(under);
      if (it != tree.inner->end() && it->second == top) {
        top = under;
      } else if (const Window sole = SoleInner(tree, top)) {
        top = sole;
      }
    }
  }
  if (top == 0) return {};
  return FocusedWindow{top, PidOf(d, top)};
}

// The window of the tree under the pointer: a root child, or the program's
// window inside a frame.
unsigned long FocusFollower::UnderPointer(Display* d, const WindowTree& tree) const {
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(d, root_, &root, &child, &rootX, &rootY, &x, &y, &mask) || child == None) return 0;
  if (!HasInner(tree, child)) return child;
  Window inner = 0;
  if (XQueryPointer(d, child, &root, &inner, &rootX, &rootY, &x, &y, &mask) && inner != None &&
      tree.inner->count(inner) != 0 && tree.inner->at(inner) == child) {
    return inner;
  }
  return child;
}

pid_t FocusFollower::PidOf(Display* d, unsigned long window) {
  if (window != knownWindow_) {
    knownPid_ = ProcessOfWindow(d, window, clientMask_, pidAtom_);
    knownWindow_ = window;
  }
  return knownPid_;
}

// The first window of the last launch that is viewable gets the focus, and
// no later one: a program's second window, or the window of an earlier
// launch that comes late, leaves the focus where it is. A new wish looks
// at the windows already shown first, since the program may have shown
// its window before the wish was made, or even before the registry
// watched; from then on the windows mapped since the last settling are
// looked at.
void FocusFollower::GiveFocusIfDue(Display* d, const WindowTree& tree) {
  std::function<bool(pid_t)> belongs;
  std::uint64_t expected = 0;
  {
    std::lock_guard lock(mutex_);
    if (!belongs_) return;
    belongs = belongs_;
    expected = expected_;
  }
  const bool newWish = lookedAt_ != expected;
  if (!newWish && mapped_.empty()) return;
  lookedAt_ = expected;
  if (!GiveToFirst(d, newWish ? Shown(tree) : Mapped(tree), belongs)) return;
  std::lock_guard lock(mutex_);
  if (expected_ == expected) belongs_ = nullptr;
}

// The windows of the tree that may be a program's, oldest first: a
// program's windows are numbered in the order it made them.
std::vector<unsigned long> FocusFollower::Shown(const WindowTree& tree) const {
  std::vector<unsigned long> windows(tree.rootChildren->begin(), tree.rootChildren->end());
  for (const auto& [child, parent] : *tree.inner) windows.push_back(child);
  std::sort(windows.begin(), windows.end());
  return windows;
}

// The windows mapped since the last settling, each with the windows inside
// it when it is a frame.
std::vector<unsigned long> FocusFollower::Mapped(const WindowTree& tree) const {
  std::vector<unsigned long> windows;
  for (Window w : mapped_) {
    if (tree.rootChildren->count(w) != 0) {
      windows.push_back(w);
      for (const auto& [child, parent] : *tree.inner) {
        if (parent == w) windows.push_back(child);
      }
    } else if (tree.inner->count(w) != 0) {
      windows.push_back(w);
    }
  }
  return windows;
}

// Gives the focus to the first of the windows that is viewable and belongs;
// whether there was one.
bool FocusFollower::GiveToFirst(Display* d, const std::vector<unsigned long>& candidates,
                                const std::function<bool(pid_t)>& belongs) {
  if (candidates.empty()) return false;
  const ClientPids pids(d, clientMask_, pidAtom_);
  std::map<pid_t, bool> answers;  // a process is asked about once
  auto ofLaunch = [&](pid_t pid) {
    const auto [it, added] = answers.try_emplace(pid, false);
    if (added) it->second = belongs(pid);
    return it->second;
  };
  for (Window c : candidates) {
    const pid_t pid = pids.Of(c);
    if (pid <= 0 || !ofLaunch(pid) || !Focusable(d, c)) continue;
    Give(d, c);
    return true;
  }
  return false;
}

// Through the window manager where it offers _NET_ACTIVE_WINDOW, so that it
// raises the window and keeps its own idea of the active one; else directly,
// the focus going back to the pointer's window when this one goes.
void FocusFollower::Give(Display* d, unsigned long window) {
  const Time now = ServerTime(d);
  if (ManagerActivates(d)) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = activeAtom_;
    event.xclient.format = 32;
    event.xclient.data.l[0] = kSourceTool;
    event.xclient.data.l[1] = static_cast<long>(now);
    event.xclient.data.l[2] = None;
    XSendEvent(d, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  } else {
    XSetInputFocus(d, window, RevertToPointerRoot, now);
  }
  XFlush(d);
}

// The server's time now: the time stamp of a change to a property of the
// clock window. CurrentTime when the server does not answer in time.
unsigned long FocusFollower::ServerTime(Display* d) {
  if (clock_ == 0) return CurrentTime;
  XChangeProperty(d, clock_, clockAtom_, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XFlush(d);
  const auto until = std::chrono::steady_clock::now() + kTimePatience;
  while (std::chrono::steady_clock::now() < until) {
    XEvent event;
    if (XCheckTypedWindowEvent(d, clock_, PropertyNotify, &event)) return event.xproperty.time;
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, 20);
  }
  return CurrentTime;
}

// An EWMH window manager runs and takes _NET_ACTIVE_WINDOW: its check
// window names itself, and the root lists the message as supported.
bool FocusFollower::ManagerActivates(Display* d) const {
  const Window check = PropertyWindow(d, root_, checkAtom_);
  if (check == 0 || PropertyWindow(d, check, checkAtom_) != check) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool supported = false;
  if (XGetWindowProperty(d, root_, supportedAtom_, 0, 4096, False, XA_ATOM, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    const auto* atoms = reinterpret_cast<const unsigned long*>(data);
    if (type == XA_ATOM && format == 32) supported = std::find(atoms, atoms + count, activeAtom_) != atoms + count;
    XFree(data);
  }
  return supported;
}

}  // namespace desktop::linux_impl
