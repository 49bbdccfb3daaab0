#pragma once
// Which top-level windows belong to which processes. A window belongs to
// the process whose connection to the X server created it, and the
// X-Resource extension tells the process of every local client, whether
// or not the program names itself in _NET_WM_PID. Where the extension
// tells nothing (it is missing, or the client is remote), the window's
// _NET_WM_PID is taken instead.
#include <sys/types.h>

#include <vector>

typedef struct _XDisplay Display;

namespace desktop::linux_impl {

// The top-level windows of the given processes: the root's children and,
// under a window manager that frames them, the frames' children.
std::vector<unsigned long> TopLevelWindowsOf(Display* d, const std::vector<pid_t>& pids);

}  // namespace desktop::linux_impl
