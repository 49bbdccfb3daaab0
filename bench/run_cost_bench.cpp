// What a run costs the machine it drives. Five things run side by side for
// MINUTES, each on an Xvfb of its own, each with copies of one small X
// client (the key-logging fixture) under names of this run's own:
//   - the program with sixteen programs at a switching delay of 0;
//   - the same with their resources sampled (--sample), with the same seed;
//   - the program with one program at a switching delay of 0;
//   - the floor: a minimal Qt program whose 200 ms timer sends one key
//     press and release, one pointer step and repaints one label;
//   - the shell loop a user would write instead: `xdotool key` and
//     `xdotool mousemove_relative` every 200 ms.
// Each one's user and system time (all threads; for the loop, its shell and
// every child it waited for) is read from /proc once start-up is over and
// again at the end; the slope is CPU seconds a minute. Context switches are
// counted for every thread, the voluntary ones being wake-ups.
// Targets: sixteen programs at most 3 × the floor and 0.05 × the loop; one
// program at most 1.5 × the floor; sampling adds at most 5 % to sixteen.
//   run_cost_bench [MINUTES]     (default 2; may be a fraction)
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
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "process_cost.h"
#include "proc_scan.h"
#include "ratio_line.h"
#include "xvfb_server.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// How long start-up may take before the figures are first read.
constexpr auto kSettle = std::chrono::seconds(10);
// Where the window shows itself on a screen with no window manager, and
// where the mouse pad lies in it.
constexpr int kPadX = 524, kPadY = 92;
constexpr int kFloorPadX = 100, kFloorPadY = 30;

// A process of the benchmark's own on one display, in a process group of
// its own, its output dropped.
class Started {
 public:
  Started(const std::string& program, const std::vector<std::string>& args, const std::string& display,
          const fs::path& dir) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("XKEYLOG_", 0) == 0) continue;
      env.push_back(entry);
    }
    env.push_back("DISPLAY=" + display);
    env.push_back("XKEYLOG_SIZE=300x200");  // the top left corner, clear of the windows measured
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

// A connection to one of the benchmark's displays, for finding windows and
// for the pointer and keys of the benchmark's own.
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

fs::path CopyAs(const fs::path& source, const fs::path& dir, const std::string& name) {
  fs::copy_file(source, dir / name);
  fs::permissions(dir / name, fs::perms::owner_all);
  return dir / name;
}

// A program list of copies of the fixture, in the list file's own form.
std::vector<std::string> WriteList(const fs::path& dir, const std::string& file, const std::string& tag, int count) {
  std::vector<std::string> names;
  std::string text = std::to_string(count) + "\r\n";
  for (int k = 1; k <= count; ++k) {
    const std::string name = "xkeylog-" + std::to_string(getpid()) + "-" + tag + std::to_string(k);
    text += CopyAs(XKEYLOG_EXE, dir, name).string() + "\r\nQWE ASD\r\n\r\n\r\n" + name + "\r\n";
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

}  // namespace

int main(int argc, char** argv) {
  const double minutes = argc > 1 ? std::atof(argv[1]) : 2.0;
  const auto span = std::chrono::milliseconds(std::lround(minutes * 60000));
  const fs::path dir = fs::temp_directory_path() / ("tessarin-run-cost-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string own = std::to_string(getpid());
  const auto sixteen = WriteList(dir, "L16", "s", 16);
  const auto sampled = WriteList(dir, "L16S", "p", 16);
  const auto one = WriteList(dir, "L1", "o", 1);
  const auto program = CopyAs(TESSARIN_EXE, dir, "tessarin-" + own).string();
  const auto floor = CopyAs(FLOOR_EXE, dir, "tick_floor-" + own).string();
  const auto floorKeys = CopyAs(XKEYLOG_EXE, dir, "xkeylog-" + own + "-f").string();
  const auto loopKeys = CopyAs(XKEYLOG_EXE, dir, "xkeylog-" + own + "-l").string();
  std::vector<std::string> names = sixteen;
  names.insert(names.end(), sampled.begin(), sampled.end());
  names.insert(names.end(), one.begin(), one.end());

  const std::string runMinutes = std::to_string(std::lround(std::ceil(minutes)) + 1);
  const std::vector<std::string> runArgs = {"--minutes", runMinutes, "--delay", "0", "--start", "--quit-at-end",
                                            "--seed", "16"};
  auto withList = [&](const char* list, bool sample = false) {
    std::vector<std::string> args = {"--list", list};
    args.insert(args.end(), runArgs.begin(), runArgs.end());
    if (sample) args.push_back("--sample");
    return args;
  };
  // Everything it starts has ended when it returns, but the programs the runs launched.
  auto measureSideBySide = [&]() -> int {
    int failures = 0;
    XvfbServer xSixteen, xOne, xFloor, xLoop, xSampled;
    // The floor's and the loop's keys go to a client that has the focus, as
    // the run's go to the program launched last.
    Started floorReceiver(floorKeys, {}, xFloor.Display(), dir);
    Started loopReceiver(loopKeys, {}, xLoop.Display(), dir);
    DisplayHand floorHand(xFloor.Display()), loopHand(xLoop.Display());
    floorHand.WaitForWindow("xkeylog", std::chrono::seconds(20));
    loopHand.WaitForWindow("xkeylog", std::chrono::seconds(20));

    Started runSixteen(program, withList("L16"), xSixteen.Display(), dir);
    Started runOne(program, withList("L1"), xOne.Display(), dir);
    Started runSampled(program, withList("L16S", true), xSampled.Display(), dir);
    Started tickFloor(floor, {}, xFloor.Display(), dir);
    Started loop("/bin/sh",
                 {"-c", "d=1; while :; do xdotool key q; xdotool mousemove_relative -- $d 0; d=$((-d)); sleep 0.2; done"},
                 xLoop.Display(), dir);

    DisplayHand sixteenHand(xSixteen.Display()), oneHand(xOne.Display()), sampledHand(xSampled.Display());
    const Window sixteenWindow = sixteenHand.WaitForWindow("Tessarin (", std::chrono::seconds(30));
    const Window oneWindow = oneHand.WaitForWindow("Tessarin (", std::chrono::seconds(30));
    const Window sampledWindow = sampledHand.WaitForWindow("Tessarin (", std::chrono::seconds(30));
    const Window floorWindow = floorHand.WaitForWindow("tick floor", std::chrono::seconds(30));
    if (!sixteenWindow || !oneWindow || !sampledWindow || !floorWindow) {
      std::printf("a window did not appear\n");
      return 1;
    }
    // The pointer rests on each pad, so each sweeps it.
    sixteenHand.PointAt(sixteenWindow, kPadX, kPadY);
    oneHand.PointAt(oneWindow, kPadX, kPadY);
    sampledHand.PointAt(sampledWindow, kPadX, kPadY);
    floorHand.PointAt(floorWindow, kFloorPadX, kFloorPadY);
    std::this_thread::sleep_for(kSettle);

    Measured figures[] = {Measured("sixteen programs"), Measured("one program"), Measured("floor"),
                          Measured("xdotool loop", true), Measured("sixteen, sampled")};
    const pid_t pids[] = {runSixteen.Pid(), runOne.Pid(), tickFloor.Pid(), loop.Pid(), runSampled.Pid()};
    const auto from = Clock::now();
    for (int i = 0; i < 5; ++i) figures[i].before = ReadProcessCost(pids[i]);
    std::this_thread::sleep_until(from + span);
    for (int i = 0; i < 5; ++i) figures[i].after = ReadProcessCost(pids[i]);
    const double seconds = std::chrono::duration<double>(Clock::now() - from).count();

    sixteenHand.PressStopKey();
    oneHand.PressStopKey();
    sampledHand.PressStopKey();
    const auto sixteenExit = runSixteen.WaitExit(std::chrono::seconds(20));
    const auto oneExit = runOne.WaitExit(std::chrono::seconds(20));
    const auto sampledExit = runSampled.WaitExit(std::chrono::seconds(20));
    tickFloor.End();
    loop.End();

    std::printf("over %.1f s, after %lld s of start-up:\n", seconds,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kSettle).count()));
    for (const auto& f : figures) {
      if (!f.after.alive) {
        std::printf("%s ended before the measurement did\n", f.name);
        ++failures;
      }
      std::printf("%-17s CPU %.3f s a minute (user %.2f, system %.2f, children waited for %.2f); switches a "
                  "minute%s: %.0f voluntary, %.0f involuntary\n",
                  f.name, f.CpuPerMinute(seconds), f.PerMinute(f.before.userSeconds, f.after.userSeconds, seconds),
                  f.PerMinute(f.before.systemSeconds, f.after.systemSeconds, seconds),
                  f.PerMinute(f.before.childrenSeconds, f.after.childrenSeconds, seconds),
                  f.countChildren ? " (of the shell alone)" : "",
                  f.SwitchesPerMinute(true, false, seconds), f.SwitchesPerMinute(false, true, seconds));
    }
    for (int i : {0, 1, 2, 4}) {
      for (const auto& [tid, t] : figures[i].after.threads) {
        const auto was = figures[i].before.threads.find(tid);
        const ThreadSwitches start = was == figures[i].before.threads.end() ? ThreadSwitches{} : was->second;
        std::printf("  %-17s thread %-7d %-16s wake-ups a minute %6.0f, involuntary %5.0f, CPU %7.1f ms a minute\n",
                    figures[i].name, tid, t.name.c_str(), (t.voluntary - start.voluntary) * 60 / seconds,
                    (t.involuntary - start.involuntary) * 60 / seconds,
                    (t.cpuSeconds - start.cpuSeconds) * 60000 / seconds);
      }
    }
    if (sixteenExit != 0 || oneExit != 0 || sampledExit != 0) {
      std::printf("a run did not end at its stop key with status 0\n");
      ++failures;
    }
    const double floorCpu = figures[2].CpuPerMinute(seconds), loopCpu = figures[3].CpuPerMinute(seconds);
    if (floorCpu > 0 && loopCpu > 0) {
      ratio_line::AtMost("run CPU, 16 programs / floor", figures[0].CpuPerMinute(seconds) / floorCpu, 3.0);
      ratio_line::AtMost("run CPU, 16 programs / xdotool loop", figures[0].CpuPerMinute(seconds) / loopCpu, 0.05);
      ratio_line::AtMost("run CPU, one program / floor", figures[1].CpuPerMinute(seconds) / floorCpu, 1.5);
      ratio_line::Info("run CPU, one program / xdotool loop", figures[1].CpuPerMinute(seconds) / loopCpu);
      if (const double unsampled = figures[0].CpuPerMinute(seconds); unsampled > 0) {
        ratio_line::AtMost("run CPU a minute, sampled / not (16)", figures[4].CpuPerMinute(seconds) / unsampled, 1.05);
        // The sampling thread's own time, which the runs' spread can hide.
        for (const auto& [tid, t] : figures[4].after.threads) {
          if (t.name != "samples") continue;
          const auto was = figures[4].before.threads.find(tid);
          const double start = was == figures[4].before.threads.end() ? 0 : was->second.cpuSeconds;
          ratio_line::Info("sampling thread CPU / unsampled run (16)", (t.cpuSeconds - start) * 60 / seconds / unsampled);
        }
      }
      const double floorSwitches = figures[2].SwitchesPerMinute(true, true, seconds);
      if (floorSwitches > 0) {
        ratio_line::Info("run switches, 16 programs / floor",
                         figures[0].SwitchesPerMinute(true, true, seconds) / floorSwitches);
      }
    } else {
      std::printf("the floor or the loop took no measurable CPU time\n");
      ++failures;
    }
    return failures;
  };
  int failures = measureSideBySide();
  for (const auto& name : names) {
    for (pid_t pid : LiveProcessesNamed(name)) {
      std::printf("%s was still running at the end\n", name.c_str());
      kill(pid, SIGKILL);
      ++failures;
    }
  }
  fs::remove_all(dir);
  return failures == 0 ? 0 : 1;
}
