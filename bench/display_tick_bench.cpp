// The tick and the keys on a real display: an Xvfb of the benchmark's own,
// the window shown on it and the Linux desktop sending real keys and
// pointer moves. Figures:
//   - the median time of one tick with sixteen running programs (none of
//     them launched or stopped), target at most 50 us;
//   - key presses and releases per second through the Linux desktop,
//     against raw XTest events with one flush each, target at least half.
//   display_tick_bench [TICKS]     (default 3000)
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "main/window/form1.h"
#include "platform/desktop/linux/linux_desktop.h"
#include "ratio_line.h"
#include "tick_median.h"
#include "xvfb_server.h"

// Xlib's macros clash with Qt's names: its headers come last.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "raw_xtest_rate.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Keys go to the window under the pointer while the focus is PointerRoot:
// the pointer is put where no client listens. The tick then presses its
// keys; with the focus on the window itself it would withhold them.
void KeysToNoClient(desktop::Desktop& desk) {
  Display* d = XOpenDisplay(nullptr);
  XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, 5, 5);
  XSetInputFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime);
  XSync(d, False);
  XCloseDisplay(d);
  const auto until = Clock::now() + std::chrono::seconds(2);
  while (desk.KeysGoTo().ownWindow && Clock::now() < until) QApplication::processEvents();
  if (desk.KeysGoTo().ownWindow) std::printf("the window has the keyboard: the tick's keys are withheld\n");
}

double BackendRate(desktop::Desktop& desk, int presses) {
  // A round trip of another connection marks the end: the server handles
  // each client's requests in order, and has read all of ours by then.
  Display* d = XOpenDisplay(nullptr);
  const auto start = Clock::now();
  for (int i = 0; i < presses; ++i) {
    desk.KeyEvent(0x41, false);
    desk.KeyEvent(0x41, true);
  }
  XSync(d, False);
  const double rate = 2.0 * presses / Seconds(Clock::now() - start);
  XCloseDisplay(d);
  return rate;
}

void KeyFigures(desktop::Desktop& desk) {
  constexpr int kPresses = 20000;
  desk.KeyEvent(0x41, true);  // the connection is opened outside the measurement
  double raw = 0, backend = 0;
  for (int round = 0; round < 3; ++round) {  // the best of three for each
    raw = std::max(raw, RawXTestRate(kPresses));
    backend = std::max(backend, BackendRate(desk, kPresses));
  }
  std::printf("key events per second: %.0f through the Linux desktop, %.0f raw XTest with one flush each\n", backend,
              raw);
  ratio_line::AtLeast("desktop key rate / raw XTest rate", backend / raw, 0.5);
}

}  // namespace

int main(int argc, char** argv) {
  const int ticks = argc > 1 ? std::atoi(argv[1]) : 3000;
  XvfbServer xvfb;
  qputenv("QT_QPA_PLATFORM", "xcb");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication app(argc, argv);
  desktop::LinuxDesktop desk;
  ClockSeededRandom random;
  TForm1 form(FormSeams{&desk, &random, SystemClock(), "."});
  form.Show();
  form.Panel2->Show();  // the text panel with its progress bar, as during a run
  for (int i = 0; i < 50; ++i) QApplication::processEvents();
  KeysToNoClient(desk);
  TickMedianFigures(form, ticks, "display tick median / 50 us");
  KeyFigures(desk);
  return 0;
}
