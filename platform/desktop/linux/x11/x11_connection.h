#pragma once
// A connection to the X server that may be lost: instead of ending the
// program when the server goes away, Xlib marks the connection lost, and
// its owner leaves it alone from then on (closing it would touch the
// server again). The connections of others are none of its business. And
// a window that vanished while it was looked at is no failure either.
#include <X11/Xlib.h>

namespace desktop::linux_impl {

// The flag (a bool, or an atomic one that other threads read) is set, on
// the thread that found the loss, when the server goes.
template <class Flag>
void MarkLostWhenServerGoes(Display* display, Flag* lost) {
  XSetIOErrorExitHandler(display, [](Display*, void* flag) { *static_cast<Flag*>(flag) = true; }, lost);
}

// Xlib's default handler would end the program at an error such as a
// BadWindow of a window destroyed between its event and a request about
// it. The handler is the process's, for all its connections: whoever opens
// a connection that asks about others' windows sets it first.
inline void IgnoreVanishedWindows() {
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

}  // namespace desktop::linux_impl
