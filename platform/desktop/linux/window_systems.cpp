#include "platform/desktop/linux/window_systems.h"

#include <X11/Xlib.h>
#include <wayland-client.h>

#include <cstdlib>
#include <utility>

#include "platform/desktop/linux/wayland/wayland_server.h"
#include "platform/desktop/linux/x11/x11_capture.h"
#include "platform/desktop/linux/x11/x11_display.h"
#include "platform/desktop/linux/x11/x11_stop_key.h"

namespace desktop::linux_impl {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string Named(const char* name) {
  return std::getenv(name) ? std::string(name) + "=\"" + Variable(name) + "\"" : std::string("переменная ") + name + " не задана";
}

std::string XProblem(const std::string& display) {
  Display* connection = XOpenDisplay(display.empty() ? nullptr : display.c_str());
  if (connection) {
    XCloseDisplay(connection);
    return {};
  }
  if (!display.empty()) return "нет дисплея: X-сервер \"" + display + "\" не отвечает (-display; " + Named("DISPLAY") + ")";
  if (Variable("DISPLAY").empty()) return "нет дисплея: переменная DISPLAY не задана, окну негде появиться";
  return "нет дисплея: X-сервер " + Named("DISPLAY") + " не отвечает";
}

// The compositor is found as libwayland-client finds it: WAYLAND_DISPLAY,
// a socket's path or its name in XDG_RUNTIME_DIR.
std::string WaylandProblem(const std::string&) {
  if (Variable("WAYLAND_DISPLAY").empty()) {
    return "нет дисплея: переменная WAYLAND_DISPLAY не задана, окну негде появиться";
  }
  // Asked here, not by libwayland, which would say it on stderr too.
  if (Variable("WAYLAND_DISPLAY").front() != '/' && Variable("XDG_RUNTIME_DIR").empty()) {
    return "нет дисплея: композитор Wayland " + Named("WAYLAND_DISPLAY") +
           " не найти: переменная XDG_RUNTIME_DIR не задана";
  }
  if (wl_display* connection = wl_display_connect(nullptr)) {
    wl_display_disconnect(connection);
    return {};
  }
  return "нет дисплея: композитор Wayland " + Named("WAYLAND_DISPLAY") + " не отвечает";
}

std::string NoProblem(const std::string&) { return {}; }

ServerOpening OpenX11() { return {std::make_unique<X11Display>(), {}}; }

ServerOpening OpenWayland() {
  WaylandOpening opening = OpenWaylandServer();
  return {std::move(opening.server), std::move(opening.problem)};
}

// A desktop with no display: launches, processes and kills as on any
// other, and keys and pointer moves that go nowhere.
class NoDisplayServer : public DisplayServer {
 public:
  void Key(std::uint8_t, bool) override {}
  void MovePointer(int, int) override {}
  void Hold() override {}
  void Send() override {}
  void CloseWindowsOf(const std::vector<pid_t>&) override {}
  FocusedWindow KeyFocus() override { return {}; }
  void FocusFirstWindowOf(std::function<bool(pid_t)>) override {}
  std::string Limits() const override {
    return "нет дисплея: клавиши и указатель никуда не идут, просьбы закрыться не посылаются";
  }
};

ServerOpening OpenNone() { return {std::make_unique<NoDisplayServer>(), {}}; }

std::unique_ptr<StopKey> X11Key(StopKey::Pressed pressed) { return std::make_unique<X11StopKey>(std::move(pressed)); }

std::unique_ptr<StopKey> WaylandKey(StopKey::Pressed pressed) {
  if (auto key = CreateWaylandStopKey(std::move(pressed))) return key;
  return StopKeyNotHad("композитор Wayland не даёт программе клавиш для всего стола");
}

std::unique_ptr<StopKey> NoKey(StopKey::Pressed) { return StopKeyNotHad("нет дисплея"); }

std::unique_ptr<ScreenCapture> X11Pictures() { return std::make_unique<X11Capture>(); }

// None on Wayland: GNOME's and KDE's compositors give an ordinary client
// no picture of the screen, and the X server of a compositor's X clients
// holds only their windows, so it is not asked.
std::unique_ptr<ScreenCapture> WaylandPictures() {
  return NoPictures("снимок экрана на Wayland не делается: композитор не дает его программе");
}

std::unique_ptr<ScreenCapture> NoScreen() { return NoPictures("снимок экрана недоступен: нет дисплея"); }

class NotHad : public StopKey {
 public:
  explicit NotHad(std::string reason) : reason_(std::move(reason)) {}
  std::string Grab() override { return reason_; }
  void Release() override {}

 private:
  std::string reason_;
};

// Qt's offscreen platform needs no display.
const WindowSystemKind kKinds[] = {
    {"x11", "xcb", XProblem, OpenX11, X11Key, X11Pictures},
    {"wayland", "wayland", WaylandProblem, OpenWayland, WaylandKey, WaylandPictures},
    {"none", "offscreen", NoProblem, OpenNone, NoKey, NoScreen},
};

}  // namespace

const WindowSystemKind* KindNamed(const std::string& name) {
  for (const auto& kind : kKinds) {
    if (name == kind.name) return &kind;
  }
  return nullptr;
}

std::unique_ptr<StopKey> StopKeyNotHad(std::string reason) { return std::make_unique<NotHad>(std::move(reason)); }

}  // namespace desktop::linux_impl
