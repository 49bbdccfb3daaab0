#pragma once
// A program's own top-level window, and how it takes the keyboard focus,
// as the ICCCM has them.
//
// With no window manager a child of the root is the program's own
// top-level window. Under a manager that reparents, the root's child is a
// frame, and the program's window is the one inside it that carries
// WM_STATE: the manager sets it on the windows it manages, never on its
// own. Inside the program's window may be inner windows of its own (Xt,
// Motif, Tk, Java AWT and Wine make them); the focus on one of those
// reaches no code of the program that reads keys, so the focus is given to
// the top-level window alone.
//
// The focus is given by the program's input model: WM_HINTS' input field
// and whether WM_PROTOCOLS lists WM_TAKE_FOCUS.
typedef struct _XDisplay Display;

namespace desktop::linux_impl {

// The atoms the rules read, interned once on a connection.
struct ClientAtoms {
  unsigned long wmState = 0;
  unsigned long protocols = 0;
  unsigned long takeFocus = 0;

  static ClientAtoms Intern(Display* d);
};

// The program's window that a child of the root holds under a manager:
// the child itself when it carries WM_STATE, else the nearest window of its
// subtree that does (some managers nest the program's window deeper than
// the frame's own child). 0 when none does: with no window manager, where
// the root's child is the program's own window; in a frame whose window
// the manager has not taken in yet, or one of the manager's own; and when
// the child is gone.
unsigned long ManagedWindowIn(Display* d, unsigned long rootChild, const ClientAtoms& atoms);

// How a window takes the focus (ICCCM 4.1.7). A window that sets no input
// hint is taken to want the focus, as window managers take it.
enum class InputModel {
  kNoInput,         // input False, no WM_TAKE_FOCUS: it never gets the focus
  kPassive,         // input True: the focus is set on it
  kLocallyActive,   // input True and WM_TAKE_FOCUS: the focus is set, and it is told
  kGloballyActive,  // input False and WM_TAKE_FOCUS: it is told, and sets the focus itself
};
InputModel InputModelOf(Display* d, unsigned long window, const ClientAtoms& atoms);

// Whether the window's WM_PROTOCOLS lists the protocol.
bool ListsProtocol(Display* d, unsigned long window, unsigned long protocol);

// A client message about the window, of the type and with the data given,
// sent to the window itself (no event mask: its maker alone hears it) or,
// for a window manager, to the root with the redirect masks.
enum class MessageTo { kWindow, kWindowManager };
void SendClientMessage(Display* d, unsigned long window, unsigned long type, const long (&data)[3], MessageTo to);

// A WM_PROTOCOLS message: WM_DELETE_WINDOW or WM_TAKE_FOCUS, with its time.
void SendWmProtocol(Display* d, unsigned long window, unsigned long protocol, unsigned long time,
                    const ClientAtoms& atoms);

// Gives the window the focus by its input model, with a time stamp of the
// server's (WM_TAKE_FOCUS needs a real one). Nothing for kNoInput. The
// focus goes back to the pointer's window when this one goes.
void GiveFocusByModel(Display* d, unsigned long window, InputModel model, unsigned long time,
                      const ClientAtoms& atoms);

}  // namespace desktop::linux_impl
