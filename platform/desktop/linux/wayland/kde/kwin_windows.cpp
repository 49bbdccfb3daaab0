#include "platform/desktop/linux/wayland/kde/kwin_windows.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/desktop/linux/wayland/session_bus.h"

namespace desktop::linux_impl {

namespace {

// Where the scripts tell this process of KWin's windows.
constexpr const char* toldPath = "/tessarin/windows";
constexpr const char* toldInterface = "org.tessarin.Windows";

// A window of KWin's as told: its id (a UUID) and its process.
struct Window {
  std::string id;
  pid_t pid = 0;
};

// A script's list of texts, quoted for JavaScript (ids and numbers only,
// which need no escapes).
std::string List(const std::vector<std::string>& items) {
  std::string list = "[";
  for (const auto& item : items) list += (list.size() > 1 ? ", '" : "'") + item + "'";
  return list + "]";
}

class Windows final : public KwinWindows {
 public:
  Windows(SessionBus bus, std::string kwin, std::string self)
      : bus_(std::move(bus)), kwin_(std::move(kwin)), self_(std::move(self)) {}
  ~Windows() override {
    for (const auto& name : loaded_) Unload(name);
  }

  // The watching script: windows there, added, removed, activated, told as
  // text (a number would reach D-Bus as a double or an int, as the script
  // engine pleases).
  bool Watch() {
    return Run("function tell(what, window) {\n" + Tell("what", "window ? String(window.pid) : '0'",
                                                         "window ? String(window.internalId) : ''") +
               "}\n"
               "workspace.clientList().forEach(function (window) { tell('Added', window); });\n"
               "workspace.clientAdded.connect(function (window) { tell('Added', window); });\n"
               "workspace.clientRemoved.connect(function (window) { tell('Removed', window); });\n"
               "workspace.clientActivated.connect(function (window) { tell('Activated', window); });\n"
               "tell('Activated', workspace.activeClient);\n",
               false);
  }

  FocusedWindow Active() override {
    Process();
    return active_;
  }

  void FocusFirstWindowOf(std::function<bool(pid_t)> belongs) override {
    Process();
    wish_ = std::move(belongs);
    for (const Window& window : windows_) {
      if (wish_ && wish_(window.pid)) {
        Activate(window.id);
        break;
      }
    }
  }

  void CloseWindowsOf(const std::vector<pid_t>& processes) override {
    Process();
    std::vector<std::string> ids;
    for (const Window& window : windows_)
      for (const pid_t pid : processes)
        if (window.pid == pid) ids.push_back(window.id);
    if (ids.empty()) return;
    RunOnce("var ids = " + List(ids) +
            ";\n"
            "workspace.clientList().forEach(function (window) {\n"
            "  if (ids.indexOf(String(window.internalId)) >= 0 && window.closeable) window.closeWindow();\n"
            "});\n");
  }

  // The script's message; another sender's is refused.
  static int Told(sd_bus_message* message, void* data, sd_bus_error* error) {
    auto* self = static_cast<Windows*>(data);
    const char* sender = sd_bus_message_get_sender(message);
    if (!sender || self->kwin_ != sender) return sd_bus_error_set(error, SD_BUS_ERROR_ACCESS_DENIED, "not KWin");
    const char* first = nullptr;
    const char* second = nullptr;
    if (sd_bus_message_read(message, "ss", &first, &second) < 0 || !first || !second)
      return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "two texts");
    const pid_t pid = static_cast<pid_t>(std::strtol(first, nullptr, 10));
    if (sd_bus_message_is_method_call(message, toldInterface, "Added")) {
      self->Added(second, pid);
    } else if (sd_bus_message_is_method_call(message, toldInterface, "Removed")) {
      std::erase_if(self->windows_, [&](const Window& window) { return window.id == second; });
    } else if (sd_bus_message_is_method_call(message, toldInterface, "Activated")) {
      self->active_ = *second ? FocusedWindow{self->Number(second), pid} : FocusedWindow{};
    } else if (sd_bus_message_is_method_call(message, toldInterface, "Done")) {
      self->done_.insert(second);
    } else {
      return 0;
    }
    return sd_bus_reply_method_return(message, "");
  }

 private:
  std::string Tell(const std::string& what, const std::string& first, const std::string& second) const {
    return "  callDBus('" + self_ + "', '" + toldPath + "', '" + toldInterface + "', " + what + ", " + first + ", " +
           second + ");\n";
  }

  void Added(const std::string& id, pid_t pid) {
    windows_.push_back({id, pid});
    if (wish_ && wish_(pid)) pending_.push_back(id);
  }
  // The number a window is known by here, given as it is first told.
  unsigned long Number(const std::string& id) {
    return numbers_.try_emplace(id, numbers_.size() + 1).first->second;
  }

  void Activate(const std::string& id) {
    wish_ = nullptr;  // once
    RunOnce("workspace.clientList().forEach(function (window) {\n"
            "  if (String(window.internalId) === '" + id + "') workspace.activeClient = window;\n"
            "});\n");
  }

  // What came meanwhile, read without waiting; then the windows wished
  // for are activated and the scripts that ran once are unloaded.
  void Process() {
    while (sd_bus_process(bus_.get(), nullptr) > 0) {
    }
    if (!pending_.empty()) {
      const std::string id = pending_.front();
      pending_.clear();
      Activate(id);
    }
    for (const auto& name : done_) {
      Unload(name);
      loaded_.erase(name);
    }
    done_.clear();
  }

  // A script that tells when it has run, so that it is unloaded then.
  void RunOnce(const std::string& body) { Run(body, true); }

  bool Run(const std::string& body, bool once) {
    const std::string name = "tessarin-" + std::to_string(getpid()) + "-" + std::to_string(++scripts_);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::filesystem::path file =
        std::filesystem::path(runtime && *runtime ? runtime : "/tmp") / (name + ".js");
    {
      std::ofstream out(file);
      out << body;
      if (once) out << Tell("'Done'", "'0'", "'" + name + "'");
      if (!out.flush()) return false;
    }
    files_[name] = file;
    sd_bus_message* reply = nullptr;
    std::int32_t id = -1;
    if (sd_bus_call_method(bus_.get(), "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "loadScript", nullptr,
                           &reply, "ss", file.c_str(), name.c_str()) >= 0)
      sd_bus_message_read(reply, "i", &id);
    sd_bus_message_unref(reply);
    if (id < 0) {
      Unload(name);
      return false;
    }
    loaded_.insert(name);
    // KWin 5.27 puts the script at "/ID"; later ones at "/Scripting/ScriptID".
    const auto run = [&](const std::string& path) {
      return sd_bus_call_method(bus_.get(), "org.kde.KWin", path.c_str(), "org.kde.kwin.Script", "run", nullptr,
                                nullptr, "") >= 0;
    };
    return run("/" + std::to_string(id)) || run("/Scripting/Script" + std::to_string(id));
  }

  void Unload(const std::string& name) {
    sd_bus_call_method(bus_.get(), "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "unloadScript", nullptr,
                       nullptr, "s", name.c_str());
    const auto file = files_.find(name);
    if (file != files_.end()) {
      std::error_code ignored;
      std::filesystem::remove(file->second, ignored);
      files_.erase(file);
    }
  }

  SessionBus bus_;
  std::string kwin_;  // KWin's unique name on the bus
  std::string self_;  // this connection's
  std::vector<Window> windows_;
  FocusedWindow active_;
  std::map<std::string, unsigned long> numbers_;
  std::function<bool(pid_t)> wish_;
  std::vector<std::string> pending_;  // windows added that the wish accepts
  unsigned scripts_ = 0;
  std::set<std::string> loaded_;
  std::set<std::string> done_;  // scripts that ran once and told so
  std::map<std::string, std::filesystem::path> files_;
};

}  // namespace

std::unique_ptr<KwinWindows> KwinWindows::Open(std::string& problem) {
  SessionBus bus = OpenSessionBus(problem);
  if (!bus) return nullptr;
  std::string kwin = OwnerOf(bus.get(), "org.kde.KWin");
  const char* unique = nullptr;
  if (kwin.empty() || sd_bus_get_unique_name(bus.get(), &unique) < 0) {
    problem = "на сеансовой шине D-Bus нет org.kde.KWin";
    return nullptr;
  }
  sd_bus* connection = bus.get();
  auto windows = std::make_unique<Windows>(std::move(bus), std::move(kwin), unique);
  if (sd_bus_add_object(connection, nullptr, toldPath, &Windows::Told, windows.get()) < 0) {
    problem = "объект D-Bus не зарегистрирован";
    return nullptr;
  }
  if (!windows->Watch()) {
    problem = "KWin не запустил сценарий";
    return nullptr;
  }
  return windows;
}

}  // namespace desktop::linux_impl
