#pragma once
// GNOME's compositor, mutter 43: keys and relative pointer moves through
// its D-Bus interface org.gnome.Mutter.RemoteDesktop, on one connection to
// the session bus kept for the server's life. Mutter asks nothing of a
// client of that interface. It tells no other client's windows, pids or
// focus and offers no global shortcut: where keys go is not known, the
// launched program is given no focus and no close request, and the stop
// chord cannot be had (Limits() says so).
//
// Found cheaply: the name org.gnome.Mutter.RemoteDesktop has an owner on
// the session bus (one GetNameOwner call).
#include <memory>
#include <string>

#include "platform/desktop/linux/display_server.h"

namespace desktop::linux_impl {

// Starts a remote-desktop session and primes its virtual keyboard (a Shift
// pressed and released: mutter makes the keyboard at its first key, and
// the key that makes it may be lost), before the first launch. Nothing,
// with why in problem (one line of UTF-8), when the bus or the interface
// is not there or the session is refused.
std::unique_ptr<DisplayServer> OpenMutterServer(std::string& problem);

}  // namespace desktop::linux_impl
