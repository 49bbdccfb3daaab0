#pragma once
// KDE's compositor, KWin 5.27: keys and pointer moves through its Wayland
// interface org_kde_kwin_fake_input, on a connection of the server's own.
// KWin offers that interface only to a program whose executable an
// installed desktop entry names (its Exec line's first word, as an absolute
// path, must be the program's file) and which carries
// "X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input"; then it asks nothing.
// The window that has the keyboard, and its process, come from a script
// loaded into KWin over D-Bus (org.kde.KWin /Scripting) that tells this
// server of each activation on the session bus, so nothing is asked each
// tick. The launched program is given no focus and no close request, and
// the stop chord cannot be had (Limits() says so).
//
// Found cheaply: the compositor's registry offers org_kde_kwin_fake_input
// (one round trip); where it does not, but org.kde.KWin owns a name on the
// session bus, the problem names the missing desktop entry.
#include <memory>
#include <string>

#include "platform/desktop/linux/display_server.h"

namespace desktop::linux_impl {

// Connects to the compositor that WAYLAND_DISPLAY names and makes the fake
// input device, before the first launch. Nothing, with why in problem (one
// line of UTF-8), when the compositor offers no such device.
std::unique_ptr<DisplayServer> OpenKwinServer(std::string& problem);

}  // namespace desktop::linux_impl
