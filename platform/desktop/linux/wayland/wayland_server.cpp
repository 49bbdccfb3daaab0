#include "platform/desktop/linux/wayland/wayland_server.h"

#include "platform/desktop/linux/wayland/sway/sway_stop_key.h"

namespace desktop::linux_impl {

// Stands until the compositors' keyboards are made.
WaylandOpening OpenWaylandServer() {
  return {nullptr, "нет ввода: композитор Wayland не даёт клавиатуры"};
}

std::unique_ptr<StopKey> CreateWaylandStopKey(StopKey::Pressed pressed) { return CreateSwayStopKey(std::move(pressed)); }

}  // namespace desktop::linux_impl
