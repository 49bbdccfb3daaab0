#pragma once
// A connection to the X server that may be lost: instead of ending the
// program when the server goes away, Xlib marks the connection lost, and
// its owner leaves it alone from then on (closing it would touch the
// server again). The connections of others are none of its business.
#include <X11/Xlib.h>

namespace desktop::linux_impl {

// The flag is set, on the thread that found the loss, when the server goes.
inline void MarkLostWhenServerGoes(Display* display, bool* lost) {
  XSetIOErrorExitHandler(display, [](Display*, void* flag) { *static_cast<bool*>(flag) = true; }, lost);
}

}  // namespace desktop::linux_impl
