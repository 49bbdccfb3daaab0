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
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "proc_scan.h"
#include "ratio_line.h"
#include "run_cost.h"

using namespace run_cost;

namespace {

// Where the window shows itself on a screen with no window manager, and
// where the mouse pad lies in it.
constexpr int kPadX = 524, kPadY = 92;

}  // namespace

int main(int argc, char** argv) {
  const double minutes = argc > 1 ? std::atof(argv[1]) : 2.0;
  const auto span = std::chrono::milliseconds(std::lround(minutes * 60000));
  const fs::path dir = fs::temp_directory_path() / ("tessarin-run-cost-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string own = std::to_string(getpid());
  const auto sixteen = WriteList(dir, "L16", XKEYLOG_EXE, "xkeylog-" + own + "-s", 16);
  const auto sampled = WriteList(dir, "L16S", XKEYLOG_EXE, "xkeylog-" + own + "-p", 16);
  const auto one = WriteList(dir, "L1", XKEYLOG_EXE, "xkeylog-" + own + "-o", 1);
  const auto program = CopyAs(TESSARIN_EXE, dir, "tessarin-" + own).string();
  const auto floor = CopyAs(FLOOR_EXE, dir, "tick_floor-" + own);
  const auto floorKeys = CopyAs(XKEYLOG_EXE, dir, "xkeylog-" + own + "-f");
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
    XvfbServer xSixteen, xOne, xLoop, xSampled;
    // The loop's keys go to a client that has the focus, as the floor's do
    // and as the run's go to the program launched last.
    Started loopReceiver(loopKeys, {}, OnX(xLoop.Display()), dir);
    DisplayHand loopHand(xLoop.Display());
    loopHand.WaitForWindow("xkeylog", std::chrono::seconds(20));

    Started runSixteen(program, withList("L16"), OnX(xSixteen.Display()), dir);
    Started runOne(program, withList("L1"), OnX(xOne.Display()), dir);
    Started runSampled(program, withList("L16S", true), OnX(xSampled.Display()), dir);
    Floor tickFloor(floor, floorKeys, dir);
    Started loop("/bin/sh",
                 {"-c", "d=1; while :; do xdotool key q; xdotool mousemove_relative -- $d 0; d=$((-d)); sleep 0.2; done"},
                 OnX(xLoop.Display()), dir);

    DisplayHand sixteenHand(xSixteen.Display()), oneHand(xOne.Display()), sampledHand(xSampled.Display());
    const Window sixteenWindow = sixteenHand.WaitForWindow("Tessarin (", std::chrono::seconds(30));
    const Window oneWindow = oneHand.WaitForWindow("Tessarin (", std::chrono::seconds(30));
    const Window sampledWindow = sampledHand.WaitForWindow("Tessarin (", std::chrono::seconds(30));
    if (!sixteenWindow || !oneWindow || !sampledWindow || !tickFloor.Ready()) {
      std::printf("a window did not appear\n");
      return 1;
    }
    // The pointer rests on each pad, so each sweeps it.
    sixteenHand.PointAt(sixteenWindow, kPadX, kPadY);
    oneHand.PointAt(oneWindow, kPadX, kPadY);
    sampledHand.PointAt(sampledWindow, kPadX, kPadY);
    tickFloor.PointAtPad();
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

    failures += PrintCosts({&figures[0], &figures[1], &figures[2], &figures[3], &figures[4]},
                           {&figures[0], &figures[1], &figures[2], &figures[4]}, seconds);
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
