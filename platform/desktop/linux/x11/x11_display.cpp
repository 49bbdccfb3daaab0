#include "platform/desktop/linux/x11/x11_display.h"

// Before X11's headers, whose macros name what desktop.h names.
#include "platform/desktop/linux/x11/x11_pings.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

#include <vector>

#include "platform/desktop/linux/virtual_keys.h"
#include "platform/desktop/linux/x11/x11_clients.h"
#include "platform/desktop/linux/x11/x11_connection.h"
#include "platform/desktop/linux/x11/x11_windows.h"

namespace desktop {
namespace {

int IgnoreIoError(Display*) { return 0; }

// A keycode that carries no keysym, for a key missing from the map.
KeyCode SpareKeycode(Display* d) {
  int minCode = 0, maxCode = 0, perCode = 0;
  XDisplayKeycodes(d, &minCode, &maxCode);
  KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
  if (!map) return 0;
  KeyCode spare = 0;
  for (int code = maxCode; code >= minCode && spare == 0; --code) {
    bool empty = true;
    for (int k = 0; k < perCode; ++k) empty = empty && map[(code - minCode) * perCode + k] == NoSymbol;
    if (empty) spare = static_cast<KeyCode>(code);
  }
  XFree(map);
  return spare;
}

void Bind(Display* d, KeyCode code, KeySym sym) {
  KeySym syms[2] = {sym, sym};
  XChangeKeyboardMapping(d, code, 2, syms, 1);
  XSync(d, False);
}

}  // namespace

X11Display::X11Display() = default;

X11Display::~X11Display() {
  if (!display_ || dead_) return;
  windows_.reset();
  for (const auto& [sym, code] : spares_) Bind(display_, code, NoSymbol);
  XCloseDisplay(display_);
}

// What the server sent is taken in before the connection is used: notices
// of a changed keyboard map, and the connection's end, which would
// otherwise first be met inside a keysym lookup that Xlib does not come out
// of whole. Costs one poll while nothing came.
bool X11Display::StillConnected() {
  pollfd p{ConnectionNumber(display_), POLLIN, 0};
  if (poll(&p, 1, 0) <= 0) return true;
  while (!dead_ && XEventsQueued(display_, QueuedAfterReading) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
  }
  return !dead_;
}

Display* X11Display::Connection() {
  if (display_ && !dead_ && (checkedInHold_ || StillConnected())) {
    checkedInHold_ = holding_;
    return display_;
  }
  checkedInHold_ = false;
  // A dead connection is left as it is: closing it would touch the server again.
  display_ = nullptr;
  spares_.clear();
  windows_.reset();
  dead_ = false;
  linux_impl::IgnoreVanishedWindows();
  XSetIOErrorHandler(IgnoreIoError);
  display_ = XOpenDisplay(nullptr);
  if (!display_) return nullptr;
  // A connection the server left is opened anew at its next use.
  linux_impl::MarkLostWhenServerGoes(display_, &dead_);
  int event = 0, error = 0, major = 0, minor = 0;
  xtest_ = XTestQueryExtension(display_, &event, &error, &major, &minor);
  return display_;
}

void X11Display::Key(std::uint8_t virtualKey, bool keyUp) {
  const KeySym sym = linux_impl::KeysymOfVirtualKey(virtualKey);
  if (sym == 0) return;
  Display* d = Connection();
  if (!d || !xtest_) return;
  const KeyCode code = KeycodeFor(d, sym);
  if (code == 0) return;
  // Flushed, not synchronised: the server handles one client's requests in
  // order, so keys arrive in order without a round trip each. Only a new
  // binding of a spare keycode waits for the server (Bind). A press goes
  // out with its release, in one write, or with all that Send flushes.
  XTestFakeKeyEvent(d, code, keyUp ? False : True, CurrentTime);
  if (keyUp && !holding_) XFlush(d);
}

// A keysym missing from the keyboard map is bound to a spare keycode. The
// binding stays until the spare is needed for another keysym or the session
// ends: a client reads the map only when it handles the key, so a binding
// undone at once would reach it as no key at all.
KeyCode X11Display::KeycodeFor(Display* d, unsigned long sym) {
  for (const auto& [bound, code] : spares_) {
    if (bound == sym) return code;
  }
  const KeyCode mapped = XKeysymToKeycode(d, sym);
  if (mapped != 0) return mapped;
  KeyCode code = SpareKeycode(d);
  if (code == 0) {
    if (spares_.empty()) return 0;
    code = spares_.front().second;
    spares_.erase(spares_.begin());
  }
  Bind(d, code, sym);
  spares_.emplace_back(sym, code);
  return code;
}

void X11Display::MovePointer(int dx, int dy) {
  Display* d = Connection();
  if (!d || !xtest_) return;
  XTestFakeRelativeMotionEvent(d, dx, dy, CurrentTime);
  if (!holding_) XFlush(d);
}

void X11Display::Hold() { holding_ = true; }

void X11Display::Send() {
  holding_ = false;
  checkedInHold_ = false;
  if (display_ && !dead_) XFlush(display_);
}

// The registry watches the server that this session's connection reached.
linux_impl::TopLevelWindows* X11Display::Windows() {
  Display* d = Connection();
  if (!d) return nullptr;
  if (!windows_ || !windows_->Usable()) {
    windows_.reset();
    windows_ = std::make_unique<linux_impl::TopLevelWindows>(DisplayString(d));
  }
  return windows_.get();
}

linux_impl::FocusedWindow X11Display::KeyFocus() {
  linux_impl::TopLevelWindows* windows = Windows();
  return windows ? windows->Focused() : linux_impl::FocusedWindow{};
}

void X11Display::FocusFirstWindowOf(std::function<bool(pid_t)> belongs) {
  if (linux_impl::TopLevelWindows* windows = Windows()) windows->FocusFirstWindow(std::move(belongs));
}

void X11Display::CloseWindowsOf(const std::vector<pid_t>& processes) {
  Display* d = Connection();
  if (!d) return;
  linux_impl::TopLevelWindows* windows = Windows();
  if (!windows) return;
  const auto atoms = linux_impl::ClientAtoms::Intern(d);
  const Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
  for (Window w : windows->OwnedBy(d, processes)) {
    if (linux_impl::ListsProtocol(d, w, deleteWindow)) linux_impl::SendWmProtocol(d, w, deleteWindow, CurrentTime, atoms);
  }
  XFlush(d);
}

}  // namespace desktop

namespace desktop {

std::vector<Answers> X11Display::AnswersOf(const std::vector<std::vector<pid_t>>& launches) {
  std::lock_guard lock(pingsMutex_);
  if (!pings_ || !pings_->Usable()) pings_ = std::make_unique<linux_impl::WindowPings>();
  return pings_->Round(launches);
}

}  // namespace desktop
