/*
 * Drives mutter's remote-desktop session through blocking D-Bus calls. OpenMutterServer connects
 * to the bus, checks that the service is there, creates a session and hands the connection and the
 * session's path to a MutterServer, which it starts and tests with a Shift press and release
 * before returning it. From then on Key and MovePointer each make one call through Call, which
 * latches lost_ at the first failure. The destructor stops a session that is not lost.
 */
#include "platform/desktop/linux/wayland/gnome/mutter_server.h"

#include <linux/input-event-codes.h>

#include <cstring>

#include "platform/desktop/linux/wayland/evdev_keys.h"
#include "platform/desktop/linux/wayland/session_bus.h"

namespace desktop::linux_impl {

namespace {

// Serves as the bus name and also as the interface of the object that creates sessions.
constexpr const char* service = "org.gnome.Mutter.RemoteDesktop";
constexpr const char* sessionInterface = "org.gnome.Mutter.RemoteDesktop.Session";

class MutterServer final : public DisplayServer {
 public:
  MutterServer(SessionBus bus, std::string session) : bus_(std::move(bus)), session_(std::move(session)) {}
  ~MutterServer() override {
    if (!lost_) Call("Stop", "");
  }

  // Each event is a call of its own, answered before the next goes: mutter
  // takes them in order, and a failed one tells that the session is gone.
  void Key(std::uint8_t virtualKey, bool keyUp) override {
    const std::uint32_t code = EvdevCodeOfVirtualKey(virtualKey);
    // sd-bus reads a boolean from the argument list as an int, so the state goes as 1 for a press
    // and 0 for a release.
    if (code != 0) Call("NotifyKeyboardKeycode", "ub", code, keyUp ? 0 : 1);
  }
  void MovePointer(int dx, int dy) override {
    // The casts matter: signature "dd" makes sd-bus take two doubles from the variable arguments,
    // which are not converted for it.
    Call("NotifyPointerMotionRelative", "dd", static_cast<double>(dx), static_cast<double>(dy));
  }
  // The calls went out as they were made.
  void Hold() override {}
  void Send() override {}
  void CloseWindowsOf(const std::vector<pid_t>&) override {}
  FocusedWindow KeyFocus() override { return {}; }
  void FocusFirstWindowOf(std::function<bool(pid_t)>) override {}
  std::string Limits() const override {
    return "GNOME (mutter): куда идут клавиши, не известно; фокус запущенной программе не даётся, окна не "
           "просят закрыться; сочетания остановки нет, остановка из окна или сигналом";
  }

  // Once the session is gone (mutter ended or closed it), nothing more is
  // sent.
  template <typename... Args>
  bool Call(const char* method, const char* signature, Args... args) {
    if (lost_) return false;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    const int status = sd_bus_call_method(bus_.get(), service, session_.c_str(), sessionInterface, method, &error,
                                          nullptr, signature, args...);
    sd_bus_error_free(&error);
    // Any failed call counts, not just a closed connection, and nothing resets the flag: later
    // events return at once, and the destructor skips Stop.
    if (status < 0) lost_ = true;
    return status >= 0;
  }

 private:
  SessionBus bus_;
  std::string session_;
  bool lost_ = false;
};

}  // namespace

std::unique_ptr<DisplayServer> OpenMutterServer(std::string& problem) {
  SessionBus bus = OpenSessionBus(problem);
  if (!bus) return nullptr;
  if (OwnerOf(bus.get(), service).empty()) {
    problem = "нет ввода: на сеансовой шине D-Bus нет org.gnome.Mutter.RemoteDesktop";
    return nullptr;
  }
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  std::string session;
  if (sd_bus_call_method(bus.get(), service, "/org/gnome/Mutter/RemoteDesktop", service, "CreateSession", &error,
                         &reply, "") >= 0) {
    const char* path = nullptr;
    // path points into the reply, so it is copied before the reply is released.
    if (sd_bus_message_read(reply, "o", &path) >= 0 && path) session = path;
  }
  // The text belongs to error, so it too is copied before sd_bus_error_free. It is null when the
  // call succeeded.
  const std::string refused = error.message ? error.message : "";
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  // Covers both a refused call and a reply that holds no path; in the second case refused is empty
  // and the colon is left out.
  if (session.empty()) {
    problem = "нет ввода: mutter не даёт сеанса RemoteDesktop" + (refused.empty() ? "" : ": " + refused);
    return nullptr;
  }
  auto server = std::make_unique<MutterServer>(std::move(bus), session);
  if (!server->Call("Start", "") || !server->Call("NotifyKeyboardKeycode", "ub", KEY_LEFTSHIFT, 1) ||
      !server->Call("NotifyKeyboardKeycode", "ub", KEY_LEFTSHIFT, 0)) {
    problem = "нет ввода: сеанс RemoteDesktop у mutter не начался";
    return nullptr;
  }
  return server;
}

}  // namespace desktop::linux_impl
