#pragma once
// The top-level window of a process by its _NET_WM_PID, seen by a
// connection of the test's own: for the tests of the Linux desktop, whose
// fixture programs name themselves there.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/types.h>

#include <functional>

#include "platform/desktop/linux/x11/x11_properties.h"

// The first child of the root that names the process and that `also`
// accepts, when given; 0 when there is none yet.
inline Window WindowOfPid(Display* d, pid_t pid, const std::function<bool(Window)>& also = {}) {
  const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    const auto named = desktop::linux_impl::PropertyValue(d, children[i], pidAtom, XA_CARDINAL);
    if (named && static_cast<pid_t>(*named) == pid && (!also || also(children[i]))) found = children[i];
  }
  if (children) XFree(children);
  return found;
}
