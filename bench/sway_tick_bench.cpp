// The tick on a Wayland compositor: a headless sway of the benchmark's own,
// the Wayland kind chosen as the program chooses it, the window shown
// natively on it (Qt's wayland platform) and placed as the program places
// it, and the Linux desktop sending real keys and pointer moves through its
// virtual keyboard and pointer. The keys go to the key-logging Wayland
// program, a copy under a name of this run's own that has the focus: were
// it the window's, the tick would withhold them. Figure: the median time of
// one tick with sixteen running programs (none of them launched or
// stopped), target at most 50 us.
//   sway_tick_bench [TICKS]     (default 3000)
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "headless_sway.h"
#include "main/window/form1.h"
#include "platform/desktop/linux/linux_desktop.h"
#include "platform/desktop/window_system.h"
#include "platform/vcl/program.h"
#include "sway_views.h"
#include "tick_median.h"

namespace {

using Clock = std::chrono::steady_clock;

// The program started has the keyboard, as the desktop follows it, within
// ten seconds; the window's events are handled meanwhile.
bool KeysGoToProgram(desktop::Desktop& desk, pid_t program) {
  const auto until = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < until) {
    const desktop::KeyTarget target = desk.KeysGoTo();
    if (!target.ownWindow && target.processId == static_cast<std::uint32_t>(program)) return true;
    QApplication::processEvents();
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const int ticks = argc > 1 ? std::atoi(argv[1]) : 3000;
  HeadlessSway sway;
  SwayPrograms programs;
  // Before any thread, as the program does.
  const desktop::WindowSystem system = desktop::UseWindowSystem({"wayland", {}, {}});
  if (!system.problem.empty()) {
    std::printf("no Wayland desktop under sway: %s\n", system.problem.c_str());
    return 1;
  }
  const auto loop = vcl::StartMessageLoop({argc > 0 ? argv[0] : "sway_tick_bench"}, system.windowPlatform,
                                          [](const std::string& why) {
                                            std::printf("no window under sway: %s\n", why.c_str());
                                            std::_Exit(1);
                                          });
  desktop::LinuxDesktop desk;
  desk.KnowOwnKeyboard([&loop] { return loop->HasKeyboard(); });
  ClockSeededRandom random;
  TForm1 form(FormSeams{&desk, &random, SystemClock(), "."});
  form.Show();
  form.Panel2->Show();  // the text panel with its progress bar, as during a run
  const vcl::Bounds& designed = form.DesignedBounds();
  desk.PlaceOwnWindow({designed.left, designed.top, designed.width, designed.height, form.StayOnTop()});
  for (int i = 0; i < 50; ++i) QApplication::processEvents();

  // A program shown after the window takes the focus from it.
  const pid_t logger = programs.StartKeylog("wlkeylog-tick");
  if (!KeysGoToProgram(desk, logger)) {
    std::printf("the key-logging program did not get the keyboard: the tick's keys would be withheld\n");
    return 1;
  }
  std::printf("the window on Qt's platform %s, the desktop's kind %s\n", loop->Platform().c_str(),
              desk.WindowSystem().c_str());
  TickMedianFigures(form, ticks, "display tick under sway, median / 50 us");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the last keys on their way
  std::printf("keys the focused program logged: %d\n", programs.Logged("wlkeylog-tick", "key "));
  return 0;
}
