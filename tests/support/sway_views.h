#pragma once
// What the tests under a headless sway share: the programs they start, as
// copies under names of the run's own, in a session each (a launch, as the
// desktop makes one); sway's tree and its views, read with swaymsg; the X
// server of sway's XWayland, opened to the test; and the processes sway
// starts away from the test (Xwayland, what sway's exec runs), reaped by
// the test so that none is left behind, not even as a zombie.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "headless_sway.h"
#include "tied_start.h"
#include "wait_for.h"

// sway starts Xwayland and what its exec runs in processes that leave
// their parent at once. While this object lives the test's process takes
// them in (a child subreaper); when it goes, it waits for all of its
// children to end and reaps them. It is made before sway and goes after.
class OrphansReaped {
 public:
  OrphansReaped() { prctl(PR_SET_CHILD_SUBREAPER, 1); }
  ~OrphansReaped() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      const pid_t pid = waitpid(-1, nullptr, WNOHANG);
      if (pid < 0 && errno == ECHILD) break;
      if (pid > 0) continue;
      if (std::chrono::steady_clock::now() > until) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
  }
  OrphansReaped(const OrphansReaped&) = delete;
  OrphansReaped& operator=(const OrphansReaped&) = delete;
};

// The programs of one test, in a folder of its own, each a copy named for
// the test's run, started in a session of its own with the environment
// given added, and killed when the object goes.
class SwayPrograms {
 public:
  SwayPrograms() {
    std::filesystem::create_directories(dir_);
    // sway's exec runs as sway's user and writes here.
    const passwd* nobody = getpwnam("nobody");
    std::filesystem::create_directories(dir_ / "sway");
    if (nobody && chown((dir_ / "sway").c_str(), nobody->pw_uid, nobody->pw_gid) != 0) throw std::runtime_error("chown");
  }
  ~SwayPrograms() {
    for (const pid_t pid : started_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    std::error_code error;
    std::filesystem::remove_all(dir_, error);
  }
  SwayPrograms(const SwayPrograms&) = delete;
  SwayPrograms& operator=(const SwayPrograms&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }
  // A copy of the program under NAME-RUN.
  std::filesystem::path Copy(const std::filesystem::path& program, const std::string& name) const {
    const std::filesystem::path copy = dir_ / (name + "-" + std::to_string(getpid()));
    if (!std::filesystem::exists(copy)) std::filesystem::copy_file(program, copy);
    return copy;
  }
  // Starts the copy, leading a session of its own; its process.
  pid_t Start(const std::filesystem::path& program, const std::string& name, const std::vector<std::string>& args = {},
              const std::vector<std::string>& environment = {}) {
    TiedStart start;
    start.argv = {Copy(program, name).string()};
    start.argv.insert(start.argv.end(), args.begin(), args.end());
    start.newSession = true;
    if (!environment.empty()) {
      for (char** variable = environ; *variable; ++variable) start.environment.emplace_back(*variable);
      start.environment.insert(start.environment.end(), environment.begin(), environment.end());
    }
    const pid_t pid = StartTied(start);
    if (pid > 0) started_.push_back(pid);
    return pid;
  }
  // A keyboard on sway's seat until the object goes, which no key is
  // pressed on (a virtual one of wtype's): with none, no program gets the
  // keyboard focus, and a program binds a keyboard only as the seat gains one.
  void KeepAKeyboard() { Start("/usr/bin/wtype", "wtype-seat", {"-s", "600000"}); }
  // The key-logging Wayland program logging to NAME.log, with more of its
  // settings given.
  pid_t StartKeylog(const std::string& name, const std::vector<std::string>& settings = {}) {
    std::vector<std::string> environment{"WLKEYLOG_FILE=" + Log(name).string(), "WLKEYLOG_TITLE=" + name};
    environment.insert(environment.end(), settings.begin(), settings.end());
    return Start(WLKEYLOG_EXE, name, {}, environment);
  }
  std::filesystem::path Log(const std::string& name) const { return dir_ / (name + ".log"); }
  // The lines of NAME.log that start so, as many as there are.
  int Logged(const std::string& name, const std::string& start) const {
    std::ifstream in(Log(name));
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.starts_with(start) ? 1 : 0;
    return n;
  }
  bool WaitLogged(const std::string& name, const std::string& start, int times = 1, int ms = 5000) const {
    return WaitFor([&] { return Logged(name, start) >= times; }, ms);
  }
  // Whether the process ended (and is reaped) within the time.
  bool WaitEnded(pid_t pid, int ms = 5000) {
    return WaitFor(
        [&] {
          if (waitpid(pid, nullptr, WNOHANG) != pid) return false;
          std::erase(started_, pid);
          return true;
        },
        ms);
  }

 private:
  std::filesystem::path dir_ =
      std::filesystem::temp_directory_path() / ("tessarin-sway-test-" + std::to_string(getpid()));
  std::vector<pid_t> started_;
};

// Whether the process leads the session of the other: the desktop's test
// of a launch's processes.
inline std::function<bool(pid_t)> InSessionOf(pid_t leader) {
  return [leader](pid_t pid) { return getsid(pid) == leader; };
}

// sway's tree, as swaymsg gives it; null when sway does not answer.
inline nlohmann::json SwayTree(const HeadlessSway& sway) {
  const auto tree = sway.Message({"-t", "get_tree"});
  return tree ? nlohmann::json::parse(*tree, nullptr, false) : nlohmann::json();
}

// The views of the tree, tiled or floating, each with what sway tells of it.
inline void ForEachView(const nlohmann::json& node, const std::function<void(const nlohmann::json&)>& view) {
  if (!node.is_object()) return;
  if (node.contains("shell")) view(node);
  for (const char* children : {"nodes", "floating_nodes"}) {
    if (node.contains(children)) {
      for (const auto& child : node[children]) ForEachView(child, view);
    }
  }
}

// The oldest view of the process, as the tree has it now.
inline std::optional<nlohmann::json> ViewOf(const HeadlessSway& sway, pid_t pid) {
  std::optional<nlohmann::json> found;
  ForEachView(SwayTree(sway), [&](const nlohmann::json& view) {
    if (view.value("pid", 0) == pid && (!found || view["id"] < (*found)["id"])) found = view;
  });
  return found;
}

// The process whose view has the focus now; 0 for none.
inline pid_t FocusedPid(const HeadlessSway& sway) {
  pid_t pid = 0;
  ForEachView(SwayTree(sway), [&](const nlohmann::json& view) {
    if (view.value("focused", false)) pid = view.value("pid", 0);
  });
  return pid;
}

// The X display of sway's XWayland, as sway gives it to the programs it
// starts, opened to the test's user (XWayland takes its own user's alone);
// empty when sway gives none. xhost runs from a copy of the test's own.
inline std::string OpenXwayland(const HeadlessSway& sway, SwayPrograms& programs) {
  const std::filesystem::path xhost = programs.Copy("/usr/bin/xhost", "xhost");
  const std::filesystem::path answer = programs.Dir() / "sway" / "display";
  const std::string user = getpwuid(geteuid()) ? getpwuid(geteuid())->pw_name : "root";
  const auto ran = sway.Message({"exec " + xhost.string() + " +si:localuser:" + user + " >/dev/null && echo $DISPLAY > " +
                                 answer.string() + ".part && mv " + answer.string() + ".part " + answer.string()});
  if (!ran || !WaitFor([&] { return std::filesystem::exists(answer); }, 10000)) return "";
  std::ifstream in(answer);
  std::string display;
  std::getline(in, display);
  return display;
}
