#pragma once
// The Wayland kind of desktop: keys and pointer moves into the compositor
// that WAYLAND_DISPLAY names, by whatever way that compositor offers an
// ordinary client, and its windows where it tells of them.
#include <memory>
#include <string>

#include "platform/desktop/linux/display_server.h"
#include "platform/desktop/stop_key.h"

namespace desktop::linux_impl {

struct WaylandOpening {
  std::unique_ptr<DisplayServer> server;  // nothing when no keys can be had
  std::string problem;                    // then why: one line of UTF-8 naming what is missing
};

// Connects and makes the keyboard and the pointer, before the first launch.
WaylandOpening OpenWaylandServer();

// The stop chord on the compositor, where it offers a way to take one.
std::unique_ptr<StopKey> CreateWaylandStopKey(StopKey::Pressed pressed);

}  // namespace desktop::linux_impl
