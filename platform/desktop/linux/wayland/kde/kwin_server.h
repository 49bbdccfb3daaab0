#pragma once
// KDE's compositor, KWin 5.27: keys and pointer moves through its Wayland
// interface org_kde_kwin_fake_input, on a connection of the server's own.
// KWin offers that interface only to a program whose executable an
// installed desktop entry names (its Exec line's first word, as an absolute
// path, must be the program's file) and which carries
// "X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input"; then it asks nothing.
// The windows, their processes and the one that has the keyboard come from
// scripts loaded into KWin over D-Bus (kwin_windows.h), which also give the
// launched program its focus and ask windows to close. The stop chord
// cannot be had (Limits() says so); without KWin's scripting, where keys
// go is not known, and there is no focus given and no close request.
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
