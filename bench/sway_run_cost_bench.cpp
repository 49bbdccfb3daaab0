// What a run costs the machine under a Wayland compositor: the real program
// on a headless sway of the benchmark's own, with sixteen programs (copies
// of the key-logging Wayland program under names of this run's own) at a
// switching delay of 0, its keys and pointer moves going through its
// virtual keyboard and pointer, side by side for MINUTES with the floor of
// run_cost_bench on an Xvfb of its own (run_cost.h). Each one's CPU time,
// all threads, is read from /proc once start-up is over and again at the
// end; the slope is CPU seconds a minute. sway's own is shown beside them:
// the compositor does for the run what the X server does for the floor.
// The pointer rests on the window's pad, as placed on sway, so that the run
// sweeps it; the run ends at the stop chord, pressed on a virtual keyboard
// of the benchmark's own. Target: at most 4 × the floor. On X11 a run is
// held to 3 × the floor, which runs on the same window system; here the
// window is on Qt's Wayland platform and the floor is not, and Qt's two
// Wayland event threads alone wake some 3,400 times a minute where its xcb
// queue wakes 470 times (measured: 3.1 to 3.6 × the floor, the tick
// itself about as fast as on X11).
//   sway_run_cost_bench [MINUTES]     (default 2; may be a fraction)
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

#include "headless_sway.h"
#include "platform/desktop/linux/wayland/virtual_input.h"
#include "platform/desktop/virtual_key_codes.h"
#include "proc_scan.h"
#include "ratio_line.h"
#include "sway_views.h"
// Xlib's macros would break the headers above: it comes last.
#include "run_cost.h"

using namespace run_cost;

namespace {

// Where the mouse pad lies in the window.
constexpr int kPadX = 524, kPadY = 92;

// The window's top left on the output, once sway shows it where the
// program places it (floating), within the time.
std::optional<std::pair<int, int>> PlacedWindow(const HeadlessSway& sway, pid_t program, std::chrono::seconds patience) {
  const auto until = Clock::now() + patience;
  while (Clock::now() < until) {
    if (const auto view = ViewOf(sway, program); view && view->value("type", "") == "floating_con") {
      const auto& rect = (*view)["rect"];
      const auto& inner = (*view)["window_rect"];
      return std::pair<int, int>{rect.value("x", 0) + inner.value("x", 0), rect.value("y", 0) + inner.value("y", 0)};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  using desktop::linux_impl::VirtualInput;
  const double minutes = argc > 1 ? std::atof(argv[1]) : 2.0;
  const auto span = std::chrono::milliseconds(std::lround(minutes * 60000));
  const fs::path dir = fs::temp_directory_path() / ("tessarin-sway-run-cost-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string own = std::to_string(getpid());
  const auto names = WriteList(dir, "L16", WLKEYLOG_EXE, "wlkeylog-" + own + "-s", 16);
  const auto program = CopyAs(TESSARIN_EXE, dir, "tessarin-" + own).string();
  const auto floor = CopyAs(FLOOR_EXE, dir, "tick_floor-" + own);
  const auto floorKeys = CopyAs(XKEYLOG_EXE, dir, "xkeylog-" + own + "-f");
  const std::string runMinutes = std::to_string(std::lround(std::ceil(minutes)) + 1);

  // Everything it starts has ended when it returns, but the programs the run launched.
  auto measureSideBySide = [&]() -> int {
    int failures = 0;
    HeadlessSway sway;
    // The benchmark's own keyboard and pointer, made before the run's.
    const VirtualInput::Opening hand = VirtualInput::Open();
    if (!hand.input || !hand.input->HasPointer()) {
      std::printf("no virtual keyboard and pointer under sway: %s\n", hand.problem.c_str());
      return 1;
    }
    Floor tickFloor(floor, floorKeys, dir);
    Started run(program,
                {"--desktop", "wayland", "--list", "L16", "--minutes", runMinutes, "--delay", "0", "--start",
                 "--quit-at-end"},
                {"WAYLAND_DISPLAY=" + sway.WaylandDisplay(), "SWAYSOCK=" + sway.SwaySock()}, dir);
    const auto window = PlacedWindow(sway, run.Pid(), std::chrono::seconds(30));
    if (!window || !tickFloor.Ready()) {
      std::printf("a window did not appear\n");
      return 1;
    }
    // The pointer rests on each pad, so each sweeps it.
    hand.input->MovePointer(-5000, -5000);
    hand.input->MovePointer(window->first + kPadX, window->second + kPadY);
    tickFloor.PointAtPad();
    // A window that sway has just placed may not take the pointer yet: a
    // step once it surely does starts the sweep.
    std::this_thread::sleep_for(kSettle / 2);
    hand.input->MovePointer(1, 0);
    std::this_thread::sleep_for(kSettle / 2);

    Measured figures[] = {Measured("sixteen programs"), Measured("floor"), Measured("sway")};
    const pid_t pids[] = {run.Pid(), tickFloor.Pid(), sway.Pid()};
    const auto from = Clock::now();
    for (int i = 0; i < 3; ++i) figures[i].before = ReadProcessCost(pids[i]);
    std::this_thread::sleep_until(from + span);
    for (int i = 0; i < 3; ++i) figures[i].after = ReadProcessCost(pids[i]);
    const double seconds = std::chrono::duration<double>(Clock::now() - from).count();

    for (const std::uint8_t key : {vk::Control, vk::Shift, vk::Pause}) hand.input->Key(key, false);
    for (const std::uint8_t key : {vk::Pause, vk::Shift, vk::Control}) hand.input->Key(key, true);
    const auto status = run.WaitExit(std::chrono::seconds(20));
    tickFloor.End();

    failures += PrintCosts({&figures[0], &figures[1], &figures[2]}, {&figures[0], &figures[1]}, seconds);
    if (status != 0) {
      std::printf("the run did not end at the stop chord with status 0\n");
      ++failures;
    }
    const double floorCpu = figures[1].CpuPerMinute(seconds);
    if (floorCpu > 0) {
      ratio_line::AtMost("run CPU a minute under sway / floor under Xvfb", figures[0].CpuPerMinute(seconds) / floorCpu,
                         4.0);
      ratio_line::Info("sway's CPU for the run / floor", figures[2].CpuPerMinute(seconds) / floorCpu);
    } else {
      std::printf("the floor took no measurable CPU time\n");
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
