#include "platform/desktop/linux/x11/x11_focus.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>

#include "platform/desktop/linux/x11/x11_properties.h"
#include "platform/desktop/linux/x11/x11_windows.h"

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
  return PropertyValue(d, w, property, XA_WINDOW).value_or(0);
}

// The root's child that holds the window; 0 when the window is gone or
// none of the root's.
Window TopOf(Display* d, Window w, const WindowTree& tree) {
  for (int depth = 0; depth < kMaxDepth && w != 0; ++depth) {
    if (tree.rootChildren->count(w) != 0) return w;
    if (const auto it = tree.inner->find(w); it != tree.inner->end()) return it->second;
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

long FocusFollower::ClientEventMask() { return PropertyChangeMask; }

void FocusFollower::Start(Display* d, unsigned long root, unsigned long clientMask, unsigned long pidAtom) {
  root_ = root;
  clientMask_ = clientMask;
  pidAtom_ = pidAtom;
  clockAtom_ = XInternAtom(d, "WM_NAME", False);
  checkAtom_ = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  supportedAtom_ = XInternAtom(d, "_NET_SUPPORTED", False);
  activeAtom_ = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  clientAtoms_ = ClientAtoms::Intern(d);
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

// Which window of a frame a manager took in changes only with the windows
// made, gone, moved or shown, and with WM_STATE: then it is looked for anew.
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
      managed_.clear();
      stale_ = true;
      break;
    case PropertyNotify:
      // A manager took the window in: it may be the program's window that
      // a frame shown already holds.
      if (event.xproperty.atom != clientAtoms_.wmState) break;
      mapped_.push_back(event.xproperty.window);
      managed_.clear();
      stale_ = true;
      break;
    case DestroyNotify:
      if (event.xdestroywindow.window == grab_) grab_ = 0;
      // A window deep in a frame goes unnoticed; its number may come back
      // for another program's window, so no process is kept past a window's end.
      knownWindow_ = 0;
      managed_.clear();
      stale_ = true;
      break;
    case CreateNotify:
    case UnmapNotify:
    case ReparentNotify:
      managed_.clear();
      stale_ = true;
      break;
    case EnterNotify:
    case LeaveNotify:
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

// The key goes to the program whose top-level window holds the focus
// window, or, with the focus on PointerRoot or the root, the window under
// the pointer: in a frame, the window the manager took in, wherever in the
// frame the focus is.
FocusedWindow FocusFollower::Find(Display* d, const WindowTree& tree) {
  Window focus = grab_;
  if (focus == root_) return {};  // grabbed on the root: keys go to no window of the tree
  if (focus == 0) {
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
  }
  if (focus == None) return {};
  const bool onRoot = focus == PointerRoot || focus == root_;
  const Window top = onRoot ? UnderPointer(d) : TopOf(d, focus, tree);
  if (top == 0) return {};
  // Where no manager took a window in, the key is the focus window's
  // maker's: its top-level window with no manager, a window of a frame
  // whose program's window is not taken in yet, or a manager's own.
  Window window = ManagedOf(d, top);
  if (window == 0) window = onRoot ? top : OwnTopOf(d, focus, top);
  if (window == 0) return {};
  return FocusedWindow{window, PidOf(d, window)};
}

// The root's child under the pointer; 0 over the bare root.
unsigned long FocusFollower::UnderPointer(Display* d) const {
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(d, root_, &root, &child, &rootX, &rootY, &x, &y, &mask)) return 0;
  return child;
}

// The window that a manager took in within a root child, looked for again
// until there is one, then kept while the windows stay as they are.
unsigned long FocusFollower::ManagedOf(Display* d, unsigned long rootChild) {
  if (const auto it = managed_.find(rootChild); it != managed_.end()) return it->second;
  const Window managed = ManagedWindowIn(d, rootChild, clientAtoms_);
  if (managed != 0) managed_[rootChild] = managed;
  return managed;
}

// The program's window that a root child stands for, as one to be given
// the focus: the one a manager took in, else the root child itself. A
// frame with none inside it is the manager's, which no launch made.
unsigned long FocusFollower::ProgramWindowOf(Display* d, unsigned long rootChild) {
  const Window managed = ManagedOf(d, rootChild);
  return managed != 0 ? managed : rootChild;
}

// The highest of the window and its ancestors below the root that the
// window's maker made: a client's ids share the bits outside its mask.
// The root's child when the server does not tell the mask.
unsigned long FocusFollower::OwnTopOf(Display* d, unsigned long window, unsigned long top) const {
  if (clientMask_ == 0) return top;
  Window w = window;
  for (int depth = 0; depth < kMaxDepth && w != top; ++depth) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
    if (children) XFree(children);
    if (parent == root_ || (parent & ~clientMask_) != (window & ~clientMask_)) return w;
    w = parent;
  }
  return w;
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
  if (!GiveToFirst(d, newWish ? Shown(d, tree) : Mapped(d, tree), belongs)) return;
  std::lock_guard lock(mutex_);
  if (expected_ == expected) belongs_ = nullptr;
}

// The programs' top-level windows, oldest first: a program's windows are
// numbered in the order it made them.
std::vector<unsigned long> FocusFollower::Shown(Display* d, const WindowTree& tree) {
  std::vector<unsigned long> windows;
  for (Window top : *tree.rootChildren) {
    windows.push_back(ProgramWindowOf(d, top));
  }
  std::sort(windows.begin(), windows.end());
  return windows;
}

// The programs' top-level windows among those that the windows mapped
// since the last settling belong to: a root child, or a frame whose child
// was mapped or taken in. A window deeper down tells nothing here.
std::vector<unsigned long> FocusFollower::Mapped(Display* d, const WindowTree& tree) {
  std::vector<unsigned long> windows;
  for (Window w : mapped_) {
    Window top = 0;
    if (tree.rootChildren->count(w) != 0) {
      top = w;
    } else if (const auto it = tree.inner->find(w); it != tree.inner->end()) {
      top = it->second;
    }
    if (top == 0) continue;
    const Window program = ProgramWindowOf(d, top);
    if (std::find(windows.begin(), windows.end(), program) == windows.end()) windows.push_back(program);
  }
  return windows;
}

// Gives the focus to the first of the windows that is viewable, belongs
// and takes input; whether there was one.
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
    const InputModel model = InputModelOf(d, c, clientAtoms_);
    if (model == InputModel::kNoInput) continue;
    Give(d, c, model);
    return true;
  }
  return false;
}

// Through the window manager where it offers _NET_ACTIVE_WINDOW, so that it
// raises the window, keeps its own idea of the active one and follows the
// window's input model itself; else directly, by that model.
void FocusFollower::Give(Display* d, unsigned long window, InputModel model) {
  const Time now = ServerTime(d);
  if (ManagerActivates(d)) {
    SendClientMessage(d, window, activeAtom_, {kSourceTool, static_cast<long>(now), None},
                      MessageTo::kWindowManager);
  } else {
    GiveFocusByModel(d, window, model, now, clientAtoms_);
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
  const std::vector<unsigned long> supported = PropertyValues(d, root_, supportedAtom_, XA_ATOM, 4096);
  return std::find(supported.begin(), supported.end(), activeAtom_) != supported.end();
}

}  // namespace desktop::linux_impl
