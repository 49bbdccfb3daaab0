#include "platform/desktop/linux/wayland/kde/kwin_server.h"

#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "fake-input-client-protocol.h"
#include "platform/desktop/linux/wayland/evdev_keys.h"
#include "platform/desktop/linux/wayland/session_bus.h"

namespace desktop::linux_impl {

namespace {

// The version that carries keyboard_key.
constexpr std::uint32_t keysVersion = 4;

// What the script tells: the pid and the id of each window KWin activates.
constexpr const char* focusPath = "/tessarin/focus";
constexpr const char* focusInterface = "org.tessarin.Focus";

// The registry's offer of the fake input device.
struct Offer {
  std::uint32_t name = 0;
  std::uint32_t version = 0;
};

void Global(void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t version) {
  if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0) *static_cast<Offer*>(data) = {name, version};
}
void GlobalRemoved(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener registryListener = {Global, GlobalRemoved};

// The script, run inside KWin: it tells this connection of the window
// active now and of each one activated after, as text (a number would
// reach D-Bus as a double or an int, as the script engine pleases).
std::string FocusScript(const std::string& destination) {
  return "function tell(window) {\n"
         "  callDBus('" + destination + "', '" + focusPath + "', '" + focusInterface + "', 'Activated',\n"
         "           window ? String(window.pid) : '0', window ? String(window.internalId) : '');\n"
         "}\n"
         "workspace.clientActivated.connect(tell);\n"
         "tell(workspace.activeClient);\n";
}

class KwinServer final : public DisplayServer {
 public:
  KwinServer(wl_display* display, org_kde_kwin_fake_input* input) : display_(display), input_(input) {
    org_kde_kwin_fake_input_authenticate(input_, "Tessarin", "Нажимает клавиши и двигает мышь в запущенных программах");
    Flush();
    WatchFocus();
  }
  ~KwinServer() override {
    if (!pluginName_.empty()) {
      sd_bus_call_method(bus_.get(), "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "unloadScript", nullptr,
                         nullptr, "s", pluginName_.c_str());
    }
    std::error_code ignored;
    if (!scriptFile_.empty()) std::filesystem::remove(scriptFile_, ignored);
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
    org_kde_kwin_fake_input_pointer_motion(input_, wl_fixed_from_int(dx), wl_fixed_from_int(dy));
    if (!holding_) Flush();
  }
  void Hold() override { holding_ = true; }
  void Send() override {
    holding_ = false;
    Flush();
  }
  void CloseWindowsOf(const std::vector<pid_t>&) override {}
  // What the script told last; the messages that came meanwhile are read
  // without waiting.
  FocusedWindow KeyFocus() override {
    if (bus_) {
      while (sd_bus_process(bus_.get(), nullptr) > 0) {
      }
    }
    return focus_;
  }
  void FocusFirstWindowOf(std::function<bool(pid_t)>) override {}
  std::string Limits() const override {
    std::string limits = "KDE (KWin): ";
    if (!bus_) limits += "куда идут клавиши, не известно (" + watchProblem_ + "); ";
    return limits + "фокус запущенной программе не даётся, окна не просят закрыться; сочетания остановки нет, "
                    "остановка из окна или сигналом";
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
      if (ready == 0 || (ready < 0 && errno != EINTR)) return;
    }
  }

  // Loads the script and runs it; without the session bus, its KWin or the
  // scripting, focus stays not known.
  void WatchFocus() {
    std::string problem;
    SessionBus bus = OpenSessionBus(problem);
    if (!bus) {
      watchProblem_ = problem;
      return;
    }
    kwin_ = OwnerOf(bus.get(), "org.kde.KWin");
    const char* unique = nullptr;
    if (kwin_.empty() || sd_bus_get_unique_name(bus.get(), &unique) < 0) {
      watchProblem_ = "на сеансовой шине D-Bus нет org.kde.KWin";
      return;
    }
    if (sd_bus_add_object(bus.get(), nullptr, focusPath, &KwinServer::Told, this) < 0) {
      watchProblem_ = "объект D-Bus не зарегистрирован";
      return;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::filesystem::path folder = runtime && *runtime ? runtime : "/tmp";
    const std::string name = "tessarin-focus-" + std::to_string(getpid());
    scriptFile_ = folder / (name + ".js");
    {
      std::ofstream out(scriptFile_);
      out << FocusScript(unique);
      if (!out.flush()) {
        watchProblem_ = "сценарий для KWin не записан";
        return;
      }
    }
    sd_bus_message* reply = nullptr;
    std::int32_t id = -1;
    if (sd_bus_call_method(bus.get(), "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "loadScript", nullptr,
                           &reply, "ss", scriptFile_.c_str(), name.c_str()) >= 0) {
      sd_bus_message_read(reply, "i", &id);
    }
    sd_bus_message_unref(reply);
    if (id < 0) {
      watchProblem_ = "KWin не загрузил сценарий";
      return;
    }
    pluginName_ = name;
    // KWin 5.27 puts the script at "/ID"; later ones at "/Scripting/ScriptID".
    const auto run = [&](const std::string& script) {
      return sd_bus_call_method(bus.get(), "org.kde.KWin", script.c_str(), "org.kde.kwin.Script", "run", nullptr,
                                nullptr, "") >= 0;
    };
    if (!run("/" + std::to_string(id)) && !run("/Scripting/Script" + std::to_string(id))) {
      watchProblem_ = "KWin не запустил сценарий";
      return;
    }
    bus_ = std::move(bus);
  }

  // A message from the script; another sender's is refused.
  static int Told(sd_bus_message* message, void* data, sd_bus_error* error) {
    auto* self = static_cast<KwinServer*>(data);
    if (!sd_bus_message_is_method_call(message, focusInterface, "Activated")) return 0;
    const char* sender = sd_bus_message_get_sender(message);
    if (!sender || self->kwin_ != sender) return sd_bus_error_set(error, SD_BUS_ERROR_ACCESS_DENIED, "not KWin");
    const char* pid = nullptr;
    const char* id = nullptr;
    if (sd_bus_message_read(message, "ss", &pid, &id) < 0) return sd_bus_reply_method_return(message, "");
    if (!id || !*id) {
      self->focus_ = {};
    } else {
      auto [known, added] = self->windows_.try_emplace(id, self->windows_.size() + 1);
      self->focus_.window = known->second;
      self->focus_.pid = static_cast<pid_t>(std::strtol(pid, nullptr, 10));
    }
    return sd_bus_reply_method_return(message, "");
  }

  wl_display* display_;
  org_kde_kwin_fake_input* input_;
  bool holding_ = false;
  SessionBus bus_;              // nothing: focus not known
  std::string watchProblem_;    // then why
  std::string kwin_;            // KWin's unique name on the bus
  std::string pluginName_;      // the script's, loaded
  std::filesystem::path scriptFile_;
  std::map<std::string, unsigned long> windows_;  // KWin's window ids, numbered as first told
  FocusedWindow focus_;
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
  wl_display_roundtrip(display);
  if (offer.name == 0 || offer.version < keysVersion) {
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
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
  wl_registry_destroy(registry);
  return std::make_unique<KwinServer>(display, input);
}

}  // namespace desktop::linux_impl
