#pragma once
// The D-Bus session bus that DBUS_SESSION_BUS_ADDRESS names (else the
// user's runtime folder's "bus"), through sd-bus, for the compositors whose
// ways in are on that bus (mutter's RemoteDesktop, KWin's scripting).
// sd-bus (libsystemd, on every Debian system) is plain C with each
// message's signature as a string and needs no main loop; GDBus would bring
// GLib's, Qt's would bring Qt into the desktop library, and libdbus-1's
// low-level calls take a page for each message.
#include <systemd/sd-bus.h>

#include <memory>
#include <string>

namespace desktop::linux_impl {

struct BusClose {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using SessionBus = std::unique_ptr<sd_bus, BusClose>;

struct MessageUnref {
  void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using BusMessage = std::unique_ptr<sd_bus_message, MessageUnref>;

// A connection of its own to the session bus; nothing, with why in one
// line of UTF-8, when there is none.
SessionBus OpenSessionBus(std::string& problem);

// The unique name of the connection that owns a well-known name; empty when
// none does.
std::string OwnerOf(sd_bus* bus, const char* name);

}  // namespace desktop::linux_impl
