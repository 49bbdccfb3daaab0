#include "platform/desktop/linux/wayland/wayland_windows.h"

namespace desktop::linux_impl {

// Stands until sway's IPC is spoken.
std::unique_ptr<WaylandWindows> OpenSwayWindows() { return nullptr; }

}  // namespace desktop::linux_impl
