#pragma once
// What the benchmarks of a run's cost share: the processes they start, each
// in a process group of its own on the display named; the copies of
// programs under names of this run's own and the program lists of them;
// the cost of each process measured, printed the same way for all; and the
// floor, the least a program doing the job can cost, on an Xvfb of its own
// with a key-logging X client taking its keys, as a run's go to the program
// launched last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "process_cost.h"
#include "xvfb_server.h"

namespace run_cost {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How long start-up may take before the figures are first read.
constexpr auto kSettle = std::chrono::seconds(10);

// The variables that name an X display.
inline std::vector<std::string> OnX(const std::string& display) {
  return {"DISPLAY=" + display, "XKEYLOG_SIZE=300x200"};  // the top left corner, clear of the windows measured
}

// A process of the benchmark's own, in a process group of its own, its
// output dropped. Its environment is the benchmark's, less whatever names
// a display or sizes a fixture, plus the variables given.
class Started {
 public:
  Started(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& display,
          const fs::path& dir) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      bool named = entry.rfind("XKEYLOG_", 0) == 0 || entry.rfind("WLKEYLOG_", 0) == 0;
      for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "SWAYSOCK=", "XDG_SESSION_TYPE=", "TESSARIN_DESKTOP="}) {
        named = named || entry.rfind(name, 0) == 0;
      }
      if (!named) env.push_back(entry);
    }
    env.insert(env.end(), display.begin(), display.end());
    std::vector<char*> envp, argv{const_cast<char*>(program.c_str())};
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    if (posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  ~Started() { End(); }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;

  pid_t Pid() const { return pid_; }

  // The exit status once it has ended within the time.
  std::optional<int> WaitExit(std::chrono::milliseconds patience) {
    const auto until = Clock::now() + patience;
    while (pid_ > 0 && Clock::now() < until) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
  }

  // The whole process group goes.
  void End() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// A connection to one of the benchmark's X displays, for finding windows
// and for the pointer and keys of the benchmark's own.
class DisplayHand {
 public:
  explicit DisplayHand(const std::string& name) : d_(XOpenDisplay(name.c_str())) {}
  ~DisplayHand() {
    if (d_) XCloseDisplay(d_);
  }
  DisplayHand(const DisplayHand&) = delete;
  DisplayHand& operator=(const DisplayHand&) = delete;

  // The first top-level window whose name starts so, within the time.
  Window WaitForWindow(const std::string& prefix, std::chrono::seconds patience) {
    const auto until = Clock::now() + patience;
    while (d_ && Clock::now() < until) {
      Window root = 0, parent = 0, *children = nullptr;
      unsigned int count = 0;
      Window found = 0;
      if (XQueryTree(d_, DefaultRootWindow(d_), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i) {
          if (NameOf(children[i]).rfind(prefix, 0) == 0) found = children[i];
        }
        if (children) XFree(children);
      }
      if (found) return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
  }

  // The window's name in whatever type its client set it (Qt's is UTF-8).
  std::string NameOf(Window w) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(d_, w, XA_WM_NAME, 0, 256, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
      if (format == 8) name.assign(reinterpret_cast<char*>(data), count);
      XFree(data);
    }
    return name;
  }

  // The pointer onto a point of the window.
  void PointAt(Window w, int x, int y) {
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(d_, w, DefaultRootWindow(d_), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(d_, DefaultScreen(d_), rootX, rootY, CurrentTime);
    XSync(d_, False);
  }

  // Ctrl+Shift+Pause, the program's stop key.
  void PressStopKey() {
    const KeyCode keys[] = {XKeysymToKeycode(d_, XK_Control_L), XKeysymToKeycode(d_, XK_Shift_L),
                            XKeysymToKeycode(d_, XK_Pause)};
    for (KeyCode k : keys) XTestFakeKeyEvent(d_, k, True, CurrentTime);
    for (int i = 2; i >= 0; --i) XTestFakeKeyEvent(d_, keys[i], False, CurrentTime);
    XSync(d_, False);
  }

 private:
  Display* d_;
};

inline fs::path CopyAs(const fs::path& source, const fs::path& dir, const std::string& name) {
  fs::copy_file(source, dir / name);
  fs::permissions(dir / name, fs::perms::owner_all);
  return dir / name;
}

// A program list of copies of the fixture named STEM1, STEM2 and so on, in
// the list file's own form; their names.
inline std::vector<std::string> WriteList(const fs::path& dir, const std::string& file, const fs::path& fixture,
                                          const std::string& stem, int count) {
  std::vector<std::string> names;
  std::string text = std::to_string(count) + "\r\n";
  for (int k = 1; k <= count; ++k) {
    const std::string name = stem + std::to_string(k);
    text += CopyAs(fixture, dir, name).string() + "\r\nQWE ASD\r\n\r\n\r\n" + name + "\r\n";
    names.push_back(name);
  }
  std::ofstream(dir / file, std::ios::binary) << text;
  return names;
}

struct Measured {
  explicit Measured(const char* what, bool children = false) : name(what), countChildren(children) {}
  const char* name;
  ProcessCost before, after;
  bool countChildren;

  // The children's time is known only from /proc/PID/stat, in hundredths.
  double CpuPerMinute(double seconds) const {
    auto total = [&](const ProcessCost& c) {
      return countChildren ? c.userSeconds + c.systemSeconds + c.childrenSeconds : c.cpuSeconds;
    };
    return (total(after) - total(before)) * 60 / seconds;
  }
  double PerMinute(double a, double b, double seconds) const { return (b - a) * 60 / seconds; }
  // Context switches a minute of the threads alive at the end, voluntary, involuntary or both.
  double SwitchesPerMinute(bool voluntary, bool involuntary, double seconds) const {
    long sum = 0;
    for (const auto& [tid, t] : after.threads) {
      const auto was = before.threads.find(tid);
      const ThreadSwitches start = was == before.threads.end() ? ThreadSwitches{} : was->second;
      if (voluntary) sum += t.voluntary - start.voluntary;
      if (involuntary) sum += t.involuntary - start.involuntary;
    }
    return static_cast<double>(sum) * 60 / seconds;
  }
};

// Each one's CPU and switches a minute, and for those given, each thread's
// wake-ups; the number of them that ended before the measurement did.
inline int PrintCosts(const std::vector<const Measured*>& figures, const std::vector<const Measured*>& byThread,
                      double seconds) {
  int ended = 0;
  std::printf("over %.1f s, after %lld s of start-up:\n", seconds,
              static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kSettle).count()));
  for (const Measured* f : figures) {
    if (!f->after.alive) {
      std::printf("%s ended before the measurement did\n", f->name);
      ++ended;
    }
    std::printf("%-17s CPU %.3f s a minute (user %.2f, system %.2f, children waited for %.2f); switches a "
                "minute%s: %.0f voluntary, %.0f involuntary\n",
                f->name, f->CpuPerMinute(seconds), f->PerMinute(f->before.userSeconds, f->after.userSeconds, seconds),
                f->PerMinute(f->before.systemSeconds, f->after.systemSeconds, seconds),
                f->PerMinute(f->before.childrenSeconds, f->after.childrenSeconds, seconds),
                f->countChildren ? " (of the shell alone)" : "", f->SwitchesPerMinute(true, false, seconds),
                f->SwitchesPerMinute(false, true, seconds));
  }
  for (const Measured* f : byThread) {
    for (const auto& [tid, t] : f->after.threads) {
      const auto was = f->before.threads.find(tid);
      const ThreadSwitches start = was == f->before.threads.end() ? ThreadSwitches{} : was->second;
      std::printf("  %-17s thread %-7d %-16s wake-ups a minute %6.0f, involuntary %5.0f, CPU %7.1f ms a minute\n",
                  f->name, tid, t.name.c_str(), (t.voluntary - start.voluntary) * 60 / seconds,
                  (t.involuntary - start.involuntary) * 60 / seconds, (t.cpuSeconds - start.cpuSeconds) * 60000 / seconds);
    }
  }
  return ended;
}

// The floor: a minimal Qt program whose 200 ms timer sends one key press
// and release, one pointer step and repaints one label, on an Xvfb of its
// own, the pointer resting on its pad, its keys going to a copy of the
// key-logging X client that has the focus. Ready once Ready() is true.
class Floor {
 public:
  // The copies of both programs under names of the run's own, in the folder.
  Floor(const fs::path& floor, const fs::path& keys, const fs::path& dir)
      : receiver_(keys.string(), {}, OnX(x_.Display()), dir), hand_(x_.Display()) {
    hand_.WaitForWindow("xkeylog", std::chrono::seconds(20));
    floor_.emplace(floor.string(), std::vector<std::string>{}, OnX(x_.Display()), dir);
    window_ = hand_.WaitForWindow("tick floor", std::chrono::seconds(30));
  }
  bool Ready() const { return window_ != 0; }
  pid_t Pid() const { return floor_->Pid(); }
  // The pointer onto the pad, so that each tick steps it.
  void PointAtPad() { hand_.PointAt(window_, 100, 30); }
  void End() { floor_->End(); }

 private:
  XvfbServer x_;
  Started receiver_;
  DisplayHand hand_;
  std::optional<Started> floor_;
  Window window_ = 0;
};

}  // namespace run_cost
