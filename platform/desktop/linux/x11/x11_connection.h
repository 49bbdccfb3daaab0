#pragma once
// A connection to the X server that may be lost: instead of ending the
// program when the server goes away, Xlib marks the connection lost, and
// its owner leaves it alone from then on (closing it would touch the
// server again). The connections of others are none of its business.
#include <X11/Xlib.h>

namespace desktop::linux_impl {

// The flag (a bool, or an atomic one that other threads read) is set, on
// the thread that found the loss, when the server goes.
template <class Flag>
void MarkLostWhenServerGoes(Display* display, Flag* lost) {
  XSetIOErrorExitHandler(display, [](Display*, void* flag) { *static_cast<Flag*>(flag) = true; }, lost);
}

}  // namespace desktop::linux_impl
