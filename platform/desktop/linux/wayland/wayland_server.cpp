#include "platform/desktop/linux/wayland/wayland_server.h"

namespace desktop::linux_impl {

// Stands until the compositors' keyboards are made.
WaylandOpening OpenWaylandServer() {
  return {nullptr, "нет ввода: композитор Wayland не даёт клавиатуры"};
}

std::unique_ptr<StopKey> CreateWaylandStopKey(StopKey::Pressed) { return nullptr; }

}  // namespace desktop::linux_impl
