/*
 * Sends keys and pointer moves as requests of a Wayland extension and leaves window work to
 * KwinWindows, which talks to KWin over D-Bus. OpenKwinServer connects, learns in one round trip
 * whether the device is offered, binds it and hands the connection and the device to KwinServer,
 * which releases both. Key and MovePointer put requests into libwayland's buffer; they are flushed
 * at once or, after Hold, when Send comes. If KwinWindows cannot open, input still works, while
 * the window methods do nothing or return an empty FocusedWindow.
 */
#include "platform/desktop/linux/wayland/kde/kwin_server.h"

#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstring>

#include "fake-input-client-protocol.h"
#include "platform/desktop/linux/wayland/evdev_keys.h"
#include "platform/desktop/linux/wayland/kde/kwin_windows.h"
#include "platform/desktop/linux/wayland/session_bus.h"

namespace desktop::linux_impl {

namespace {

// The version that carries keyboard_key.
constexpr std::uint32_t keysVersion = 4;

// The registry's offer of the fake input device.
struct Offer {
  std::uint32_t name = 0;
  std::uint32_t version = 0;
};

// Called for each global the compositor announces; data is the Offer passed to
// wl_registry_add_listener, and its name is the number needed to bind.
void Global(void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t version) {
  if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0) *static_cast<Offer*>(data) = {name, version};
}
// Does nothing but must exist, because libwayland aborts on an event whose listener entry is null.
void GlobalRemoved(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener registryListener = {Global, GlobalRemoved};

class KwinServer final : public DisplayServer {
 public:
  KwinServer(wl_display* display, org_kde_kwin_fake_input* input) : display_(display), input_(input) {
    org_kde_kwin_fake_input_authenticate(input_, "Tessarin", "Нажимает клавиши и двигает мышь в запущенных программах");
    Flush();
    windows_ = KwinWindows::Open(windowsProblem_);
  }
  ~KwinServer() override {
    windows_.reset();
    // The device is a proxy on display_, so it is destroyed while the connection is still open.
    org_kde_kwin_fake_input_destroy(input_);
    wl_display_disconnect(display_);
  }

  void Key(std::uint8_t virtualKey, bool keyUp) override {
    const std::uint32_t code = EvdevCodeOfVirtualKey(virtualKey);
    if (code == 0) return;
    org_kde_kwin_fake_input_keyboard_key(input_, code, keyUp ? WL_KEYBOARD_KEY_STATE_RELEASED
                                                             : WL_KEYBOARD_KEY_STATE_PRESSED);
    if (!holding_) Flush();
  }
  void MovePointer(int dx, int dy) override {
    // Wayland's fixed-point numbers have 8 fraction bits, so a move of 3 goes out as 768.
    org_kde_kwin_fake_input_pointer_motion(input_, wl_fixed_from_int(dx), wl_fixed_from_int(dy));
    if (!holding_) Flush();
  }
  void Hold() override { holding_ = true; }
  void Send() override {
    holding_ = false;
    Flush();
  }
  // KWin's windows, where its scripting tells them; else nothing.
  void CloseWindowsOf(const std::vector<pid_t>& processes) override {
    if (windows_) windows_->CloseWindowsOf(processes);
  }
  FocusedWindow KeyFocus() override { return windows_ ? windows_->Active() : FocusedWindow{}; }
  void FocusFirstWindowOf(std::function<bool(pid_t)> belongs) override {
    if (windows_) windows_->FocusFirstWindowOf(std::move(belongs));
  }
  std::string Limits() const override {
    if (!windows_)
      return "KDE (KWin): куда идут клавиши, не известно (" + windowsProblem_ +
             "); фокус запущенной программе не даётся, окна не просят закрыться; сочетания остановки нет, "
             "остановка из окна или сигналом";
    return "KDE (KWin): сочетания остановки нет, остановка из окна или сигналом";
  }

 private:
  // Everything written, waiting while the socket is full (libwayland-client
  // would end the connection), for a second at most each time: what is
  // left goes with the next flush. A lost compositor ends the sending
  // quietly; the window goes with it.
  void Flush() {
    while (wl_display_flush(display_) < 0 && errno == EAGAIN) {
      pollfd fd{wl_display_get_fd(display_), POLLOUT, 0};
      const int ready = poll(&fd, 1, 1000);
      // A full second without room gives up. A signal that interrupts poll leads to another flush
      // and, if the socket is still full, a new wait of up to a second.
      if (ready == 0 || (ready < 0 && errno != EINTR)) return;
    }
  }

  wl_display* display_;
  org_kde_kwin_fake_input* input_;
  bool holding_ = false;
  std::unique_ptr<KwinWindows> windows_;  // nothing: where keys go is not known
  std::string windowsProblem_;            // then why
};

}  // namespace

std::unique_ptr<DisplayServer> OpenKwinServer(std::string& problem) {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    problem = "нет ввода: композитор Wayland недоступен";
    return nullptr;
  }
  Offer offer;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registryListener, &offer);
  // Returns once the compositor has answered everything sent so far, so Global has seen the
  // announced globals. If it fails before the device is announced, offer keeps its zeros and the
  // next check catches it.
  wl_display_roundtrip(display);
  // An offer of version 3 is turned down because it lacks keyboard_key, while one of version 5
  // passes and is bound as version 4.
  if (offer.name == 0 || offer.version < keysVersion) {
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    // The bus is opened just to choose between two messages, so its own failure is not reported.
    std::string ignored;
    SessionBus bus = OpenSessionBus(ignored);
    if (bus && !OwnerOf(bus.get(), "org.kde.KWin").empty()) {
      problem = "нет ввода: KWin не даёт org_kde_kwin_fake_input — нужен установленный tessarin.desktop с "
                "X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input и полным путём программы в Exec";
    } else {
      problem = "нет ввода: композитор не даёт org_kde_kwin_fake_input";
    }
    return nullptr;
  }
  auto* input = static_cast<org_kde_kwin_fake_input*>(
      wl_registry_bind(registry, offer.name, &org_kde_kwin_fake_input_interface, keysVersion));
  // The registry's listener points at the local offer, so the registry must go before this
  // function returns; the bound device outlives it.
  wl_registry_destroy(registry);
  return std::make_unique<KwinServer>(display, input);
}

}  // namespace desktop::linux_impl
