/*
 * Searches below a child of the root for the window carrying WM_STATE, reads from a window's hints
 * and protocols how it takes the focus, and then sets the focus, sends WM_TAKE_FOCUS, or does
 * both. A window may vanish between two requests, which raises an X error, so
 * IgnoreVanishedWindows has to be in force before these functions run.
 */
#include "platform/desktop/linux/x11/x11_clients.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <deque>

#include "platform/desktop/linux/x11/x11_properties.h"

namespace desktop::linux_impl {
namespace {

// More windows than this under one frame are no manager's doing: the
// search stops there.
constexpr int kMaxSearched = 4096;

// The window's children, topmost first, after those waiting already; false
// when the window is gone.
bool ChildrenOf(Display* d, Window w, std::deque<Window>& waiting) {
  Window root = 0, parent = 0;
  Window* list = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(d, w, &root, &parent, &list, &n)) return false;
  if (list) {
    // XQueryTree lists children from bottom to top, hence the walk from the end.
    for (unsigned int i = n; i > 0; --i) waiting.push_back(list[i - 1]);
    XFree(list);
  }
  return true;
}

}  // namespace

ClientAtoms ClientAtoms::Intern(Display* d) {
  ClientAtoms atoms;
  // False has the server create a name it does not know yet, so a missing atom need not be handled
  // later.
  atoms.wmState = XInternAtom(d, "WM_STATE", False);
  atoms.protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  atoms.takeFocus = XInternAtom(d, "WM_TAKE_FOCUS", False);
  return atoms;
}

// Breadth first, so that the window nearest the frame is found first, and
// topmost first: managers stack the program's window above the frame's
// decorations, so it is mostly the first window asked.
unsigned long ManagedWindowIn(Display* d, unsigned long rootChild, const ClientAtoms& atoms) {
  if (HasProperty(d, rootChild, atoms.wmState)) return rootChild;
  std::deque<Window> waiting;
  // The result can be ignored: a window that is gone adds nothing to the queue, and the search
  // goes on with the others.
  ChildrenOf(d, rootChild, waiting);
  for (int searched = 0; !waiting.empty() && searched < kMaxSearched; ++searched) {
    const Window w = waiting.front();
    waiting.pop_front();
    if (HasProperty(d, w, atoms.wmState)) return w;
    ChildrenOf(d, w, waiting);
  }
  return 0;
}

bool ListsProtocol(Display* d, unsigned long window, unsigned long protocol) {
  bool listed = false;
  Atom* protocols = nullptr;
  int n = 0;
  if (XGetWMProtocols(d, window, &protocols, &n) && protocols) {
    for (int i = 0; i < n; ++i) listed = listed || protocols[i] == protocol;
    XFree(protocols);
  }
  return listed;
}

InputModel InputModelOf(Display* d, unsigned long window, const ClientAtoms& atoms) {
  bool input = true;
  if (XWMHints* hints = XGetWMHints(d, window)) {
    // The input field means something only when its flag is set; otherwise the default of true
    // stands.
    if (hints->flags & InputHint) input = hints->input != False;
    XFree(hints);
  }
  const bool takeFocus = ListsProtocol(d, window, atoms.takeFocus);
  if (takeFocus) return input ? InputModel::kLocallyActive : InputModel::kGloballyActive;
  return input ? InputModel::kPassive : InputModel::kNoInput;
}

void SendClientMessage(Display* d, unsigned long window, unsigned long type, const long (&data)[3], MessageTo to) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = type;
  // Format 32 data is handed to Xlib as longs, even where a long has 64 bits. The last two of the
  // five stay zero from the initialiser.
  event.xclient.format = 32;
  for (int i = 0; i < 3; ++i) event.xclient.data.l[i] = data[i];
  if (to == MessageTo::kWindowManager) {
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  } else {
    XSendEvent(d, window, False, NoEventMask, &event);
  }
}

void SendWmProtocol(Display* d, unsigned long window, unsigned long protocol, unsigned long time,
                    const ClientAtoms& atoms) {
  SendClientMessage(d, window, atoms.protocols, {static_cast<long>(protocol), static_cast<long>(time), 0},
                    MessageTo::kWindow);
}

void GiveFocusByModel(Display* d, unsigned long window, InputModel model, unsigned long time,
                      const ClientAtoms& atoms) {
  // kNoInput matches neither condition, so nothing is sent. kLocallyActive matches both, and its
  // focus is set before it is told.
  if (model == InputModel::kPassive || model == InputModel::kLocallyActive) {
    // The server ignores a time earlier than its last focus change, so a stale stamp leaves the
    // focus where it was. A window that is not viewable raises an X error instead of getting the
    // focus.
    XSetInputFocus(d, window, RevertToPointerRoot, time);
  }
  if (model == InputModel::kLocallyActive || model == InputModel::kGloballyActive) {
    SendWmProtocol(d, window, atoms.takeFocus, time, atoms);
  }
}

}  // namespace desktop::linux_impl
