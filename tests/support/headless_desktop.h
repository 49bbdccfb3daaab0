#pragma once
// GNOME's and KDE's compositors of the test's own, the twins of
// HeadlessSway: a headless mutter 43 or a virtual kwin_wayland 5.27 with one
// 1280 x 800 output, each on a D-Bus session bus of its own, both stopped
// when the object goes and killed by the system when the test's process
// ends without stopping them (tied_start.h). The bus daemon is started by
// the test itself, not by dbus-run-session, which would leave it behind when
// killed; its configuration lists no services, so it starts none. Each
// program runs from a copy under a name of this run's (KWin's binary holds
// a file capability that these containers cannot grant, so it runs from a
// copy in any case), as root, which both accept, with a home, runtime,
// configuration and cache folder of its own.
//
// For KDE, a desktop entry names the test's own executable with
// "X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input", in a data folder on
// KWin's XDG_DATA_DIRS, so that KWin offers this process its fake input;
// without it (Options::entry false) KWin offers it nothing.
//
// Meanwhile the test's environment names the compositor (WAYLAND_DISPLAY as
// the socket's whole path) and the bus (DBUS_SESSION_BUS_ADDRESS), names no
// X display and no sway, and gives the clients the test starts a runtime
// folder of their own; all of it is given back as it was.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "saved_environment.h"
#include "tied_start.h"

class HeadlessDesktop {
 public:
  enum class Kind { Mutter, Kwin };
  struct Options {
    bool entry = true;  // KDE: the desktop entry that grants the fake input
  };

  // The compositor's program, where Debian installs it.
  static const char* Program(Kind kind) { return kind == Kind::Mutter ? "/usr/bin/mutter" : "/usr/bin/kwin_wayland"; }
  static const char* Name(Kind kind) { return kind == Kind::Mutter ? "mutter" : "kwin_wayland"; }
  static bool Installed(Kind kind) { return access(Program(kind), X_OK) == 0; }

  explicit HeadlessDesktop(Kind kind) : HeadlessDesktop(kind, Options{}) {}
  HeadlessDesktop(Kind kind, const Options& options) : kind_(kind) {
    namespace fs = std::filesystem;
    char folder[] = "/tmp/tessarin-desktop-XXXXXX";
    if (!mkdtemp(folder)) throw std::runtime_error("no folder for the compositor");
    base_ = folder;
    chmod(base_.c_str(), 0755);
    tag_ = base_.filename().string().substr(std::string("tessarin-desktop-").size());
    const fs::path runtime = base_ / "runtime";
    clientRuntime_ = base_ / "clients";
    for (const fs::path& made : {runtime, clientRuntime_, base_ / "config", base_ / "cache", base_ / "data",
                                 base_ / "data" / "applications"}) {
      fs::create_directories(made);
      chmod(made.c_str(), 0700);
    }
    try {
      StartBus();
      StartCompositor(options, runtime);
    } catch (...) {
      Stop();
      Clean();
      throw;
    }
    saved_.emplace(std::vector<std::string>{"WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "DISPLAY",
                             "XDG_SESSION_TYPE", "SWAYSOCK", "WAYLAND_SOCKET"});
    setenv("WAYLAND_DISPLAY", waylandDisplay_.c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", busAddress_.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", clientRuntime_.c_str(), 1);
    for (const char* name : {"DISPLAY", "XDG_SESSION_TYPE", "SWAYSOCK", "WAYLAND_SOCKET"}) unsetenv(name);
  }
  ~HeadlessDesktop() {
    Stop();
    saved_.reset();
    Clean();
  }
  HeadlessDesktop(const HeadlessDesktop&) = delete;
  HeadlessDesktop& operator=(const HeadlessDesktop&) = delete;

  pid_t CompositorPid() const { return compositor_; }
  pid_t BusPid() const { return bus_; }
  const std::string& WaylandDisplay() const { return waylandDisplay_; }
  const std::filesystem::path& Folder() const { return base_; }
  // A name unique to this run, for the test's own programs.
  const std::string& Tag() const { return tag_; }
  std::string Log() const {
    std::ifstream in(base_ / "compositor.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The compositor, then the bus, each within five seconds of being asked,
  // or killed.
  void Stop() {
    EndTied(compositor_);
    EndTied(bus_);
  }

 private:

  std::filesystem::path Copy(const std::string& from, const std::string& name) const {
    const std::filesystem::path to = base_ / (name + "-" + tag_);
    std::filesystem::copy_file(from, to);
    return to;
  }

  void StartBus() {
    const std::filesystem::path socket = base_ / "bus";
    busAddress_ = "unix:path=" + socket.string();
    const std::filesystem::path config = base_ / "bus.conf";
    {
      std::ofstream out(config);
      out << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
             "<busconfig>\n  <type>session</type>\n  <listen>"
          << busAddress_
          << "</listen>\n  <auth>EXTERNAL</auth>\n"
             "  <policy context=\"default\">\n    <allow user=\"*\"/>\n    <allow own=\"*\"/>\n"
             "    <allow send_destination=\"*\"/>\n    <allow receive_sender=\"*\"/>\n  </policy>\n</busconfig>\n";
    }
    TiedStart start;
    start.argv = {Copy("/usr/bin/dbus-daemon", "dbus-daemon").string(), "--config-file=" + config.string(),
                  "--nofork", "--nopidfile", "--nosyslog"};
    start.out = start.err = base_ / "bus.log";
    bus_ = StartTied(start);
    if (bus_ < 0) throw std::runtime_error("dbus-daemon cannot be started");
    if (!WaitFor([&] { return std::filesystem::exists(socket) && Owned("org.freedesktop.DBus"); }, nullptr))
      throw std::runtime_error("dbus-daemon gave no bus");
  }

  void StartCompositor(const Options& options, const std::filesystem::path& runtime) {
    const char* path = std::getenv("PATH");
    TiedStart start;
    start.environment = {"PATH=" + std::string(path ? path : "/usr/bin:/bin"),
                         "HOME=" + base_.string(),
                         "XDG_RUNTIME_DIR=" + runtime.string(),
                         "XDG_CONFIG_HOME=" + (base_ / "config").string(),
                         "XDG_CACHE_HOME=" + (base_ / "cache").string(),
                         "XDG_DATA_HOME=" + (base_ / "data").string(),
                         "DBUS_SESSION_BUS_ADDRESS=" + busAddress_};
    const std::string socketName = "wayland-" + tag_;
    const char* service;
    if (kind_ == Kind::Mutter) {
      start.argv = {Copy(Program(kind_), "mutter").string(), "--headless", "--virtual-monitor", "1280x800",
                    "--wayland", "--no-x11", "--wayland-display", socketName};
      start.environment.push_back("GSETTINGS_BACKEND=memory");
      service = "org.gnome.Mutter.RemoteDesktop";
    } else {
      if (options.entry) {
        // KWin matches the Exec line's first word, made canonical, against
        // the client's /proc/PID/exe.
        std::ofstream out(base_ / "data" / "applications" / ("tessarin-test-" + tag_ + ".desktop"));
        out << "[Desktop Entry]\nType=Application\nName=Tessarin test\nExec="
            << std::filesystem::read_symlink("/proc/self/exe").string()
            << "\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\nNoDisplay=true\n";
      }
      start.argv = {Copy(Program(kind_), "kwin_wayland").string(), "--virtual", "--socket", socketName,
                    "--width", "1280", "--height", "800"};
      start.environment.push_back("XDG_DATA_DIRS=" + (base_ / "data").string() + ":/usr/local/share:/usr/share");
      start.environment.push_back("KWIN_FORCE_OWN_QPA=1");
      start.environment.push_back("KWIN_COMPOSE=Q");  // QPainter: no GL rendering on the CPU
      service = "org.kde.KWin";
    }
    start.out = start.err = base_ / "compositor.log";
    compositor_ = StartTied(start);
    if (compositor_ < 0) throw std::runtime_error(std::string(Name(kind_)) + " cannot be started");
    const std::filesystem::path socket = runtime / socketName;
    if (!WaitFor([&] { return std::filesystem::exists(socket) && Owned(service); }, &compositor_))
      throw std::runtime_error(std::string(Name(kind_)) + " gave no socket or bus name: " + Log());
    waylandDisplay_ = socket.string();
  }

  // Within twenty seconds, while the process (if given) runs.
  template <class Done>
  static bool WaitFor(Done done, pid_t* running) {
    for (int waited = 0; waited < 20000; waited += 20) {
      if (running && waitpid(*running, nullptr, WNOHANG) == *running) {
        *running = -1;
        return false;
      }
      if (done()) return true;
      usleep(20000);
    }
    return false;
  }

  // Whether a name has an owner on the test's bus.
  bool Owned(const char* name) const {
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0) return false;
    bool owned = false;
    sd_bus_set_method_call_timeout(bus, 1000000);
    if (sd_bus_set_address(bus, busAddress_.c_str()) >= 0 && sd_bus_set_bus_client(bus, 1) >= 0 &&
        sd_bus_start(bus) >= 0) {
      sd_bus_message* reply = nullptr;
      int has = 0;
      if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                             "NameHasOwner", nullptr, &reply, "s", name) >= 0 &&
          sd_bus_message_read(reply, "b", &has) >= 0)
        owned = has != 0;
      sd_bus_message_unref(reply);
    }
    sd_bus_flush_close_unref(bus);
    return owned;
  }

  void Clean() {
    std::error_code error;
    if (!base_.empty()) std::filesystem::remove_all(base_, error);
  }

  Kind kind_;
  pid_t bus_ = -1;
  pid_t compositor_ = -1;
  std::filesystem::path base_;
  std::filesystem::path clientRuntime_;
  std::string tag_;
  std::string busAddress_;
  std::string waylandDisplay_;
  std::optional<SavedEnvironment> saved_;  // as the test had it
};
