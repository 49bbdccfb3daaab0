#pragma once
// A Wayland compositor of the test's own, the twin of XvfbServer: a
// headless sway with one 1280 x 800 output and no input devices of its own,
// stopped when the object goes and killed by the system when the test's
// process ends without stopping it (tied_start.h). sway will not run as
// root, so it runs as "nobody", with a runtime folder of its own. Meanwhile
// the test's environment names it (WAYLAND_DISPLAY as the socket's whole
// path, SWAYSOCK), names no X display, and gives the clients the test starts
// a runtime folder of their own; all of it is given back as it was.
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "saved_environment.h"
#include "tied_start.h"

class HeadlessSway {
 public:
  struct Options {
    bool xwayland = false;     // X11 programs may run too, on an XWayland of sway's
    std::string moreConfig;    // lines added to sway's configuration
  };

  HeadlessSway() : HeadlessSway(Options{}) {}
  explicit HeadlessSway(const Options& options) {
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) throw std::runtime_error("no user nobody to run sway as");
    char folder[] = "/tmp/tessarin-sway-XXXXXX";
    if (!mkdtemp(folder)) throw std::runtime_error("no folder for sway");
    base_ = folder;
    chmod(base_.c_str(), 0755);
    const std::filesystem::path runtime = base_ / "sway";
    std::filesystem::create_directory(runtime);
    chmod(runtime.c_str(), 0700);
    if (chown(runtime.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) throw std::runtime_error("chown");
    clientRuntime_ = base_ / "clients";
    std::filesystem::create_directory(clientRuntime_);
    chmod(clientRuntime_.c_str(), 0700);
    const std::filesystem::path config = base_ / "config";
    {
      std::ofstream out(config);
      out << "output HEADLESS-1 resolution 1280x800 position 0 0\n"
          << "focus_follows_mouse no\n"
          << (options.xwayland ? "xwayland enable\n" : "xwayland disable\n") << options.moreConfig << "\n";
    }
    TiedStart start;
    start.argv = {"sway", "-c", config.string()};
    start.uid = nobody->pw_uid;
    start.gid = nobody->pw_gid;
    const char* path = std::getenv("PATH");
    start.environment = {"PATH=" + std::string(path ? path : "/usr/bin:/bin"),
                         "HOME=" + base_.string(),
                         "XDG_RUNTIME_DIR=" + runtime.string(),
                         "WLR_BACKENDS=headless",
                         "WLR_LIBINPUT_NO_DEVICES=1",
                         "WLR_RENDERER=pixman"};
    start.out = start.err = base_ / "sway.log";
    pid_ = StartTied(start);
    if (pid_ < 0) {
      Clean();
      throw std::runtime_error("sway cannot be started");
    }
    if (!WaitForSockets(runtime)) {
      const std::string log = Log();
      Stop();
      Clean();
      throw std::runtime_error("sway gave no sockets: " + log);
    }
    saved_.emplace(std::vector<std::string>{"WAYLAND_DISPLAY", "SWAYSOCK", "XDG_RUNTIME_DIR", "DISPLAY", "XDG_SESSION_TYPE"});
    setenv("WAYLAND_DISPLAY", waylandDisplay_.c_str(), 1);
    setenv("SWAYSOCK", swaySock_.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", clientRuntime_.c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("XDG_SESSION_TYPE");
  }
  ~HeadlessSway() {
    Stop();
    saved_.reset();
    Clean();
  }
  HeadlessSway(const HeadlessSway&) = delete;
  HeadlessSway& operator=(const HeadlessSway&) = delete;

  pid_t Pid() const { return pid_; }
  // The compositor's socket, as a whole path, and its IPC socket.
  const std::string& WaylandDisplay() const { return waylandDisplay_; }
  const std::string& SwaySock() const { return swaySock_; }
  // What sway wrote on its way.
  std::string Log() const {
    std::ifstream in(base_ / "sway.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // swaymsg's answer to a message ("-t TYPE", then the payload's words);
  // nothing when it fails.
  std::optional<std::string> Message(const std::vector<std::string>& words) const {
    std::string command = "swaymsg -s '" + swaySock_ + "'";
    for (const auto& w : words) command += " '" + w + "'";
    command += " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = pclose(pipe);
    if (status != 0) return std::nullopt;
    return out;
  }

  // sway ends within five seconds of being asked, or is killed.
  void Stop() { EndTied(pid_); }

 private:
  // Both sockets are there and the IPC answers, within ten seconds, while
  // sway runs.
  bool WaitForSockets(const std::filesystem::path& runtime) {
    for (int waited = 0; waited < 10000; waited += 20) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      std::error_code error;
      for (const auto& entry : std::filesystem::directory_iterator(runtime, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("wayland-") && !name.ends_with(".lock")) waylandDisplay_ = entry.path().string();
        if (name.starts_with("sway-ipc.") && name.ends_with(".sock")) swaySock_ = entry.path().string();
      }
      if (!waylandDisplay_.empty() && !swaySock_.empty() && Message({"-t", "get_version"})) return true;
      usleep(20000);
    }
    return false;
  }
  void Clean() {
    std::error_code error;
    if (!base_.empty()) std::filesystem::remove_all(base_, error);
  }

  pid_t pid_ = -1;
  std::filesystem::path base_;
  std::filesystem::path clientRuntime_;
  std::string waylandDisplay_;
  std::string swaySock_;
  std::optional<SavedEnvironment> saved_;  // as the test had it
};
