// The tick over the Win32 desktop: the window shown under Wine, sixteen
// running programs (none of them launched or stopped), and the Windows
// desktop sending real keys and pointer moves to another program's window,
// which has the keyboard (with the simulator's own window there, the tick
// would withhold its keys). Target: a median under 50 us, as on Linux. The
// same tick over the fake desktop is printed for information: the share of
// the window itself.
//   display_tick_win32_bench [TICKS]     (default 3000)
#include <cstdio>
#include <cstdlib>

#include "fake_desktop.h"
#include "main/window/form1.h"
#include "platform/desktop/windows/windows_desktop.h"
#include "platform/text/int_text.h"
#include "platform/vcl/application.h"
#include "platform/vcl/win32/win32_access.h"
#include "ratio_line.h"
#include "sixteen_programs.h"
#include "win32_figures.h"

namespace {

using namespace win32_bench;

void Settle(int milliseconds) {
  const auto until = SteadyClock::now() + std::chrono::milliseconds(milliseconds);
  while (SteadyClock::now() < until) {
    Application().ProcessMessages();
    Sleep(10);
  }
}


// The median time of one tick, in microseconds, over the desktop given.
double TickMedian(desktop::Desktop& desk, int ticks, const char* over) {
  ClockSeededRandom random;
  TForm1 form(FormSeams{&desk, &random, SystemClock(), "."});
  form.Show();
  form.Panel2->Show();  // the text panel with its progress bar, as during a run
  Settle(500);
  // Keys go to another program's window, which has the keyboard.
  HANDLE other = Start(L"\"" MINIMAL_EXE L"\" --stay");
  if (!other) std::exit(2);
  for (int i = 0; i < 300 && GetForegroundWindow() == Win32Window(form); ++i) Settle(10);
  if (GetForegroundWindow() == Win32Window(form)) std::printf("the other window has not the keyboard\n");

  RunSixteenPrograms(form);
  std::vector<double> micros;
  for (int t = -200; t < ticks; ++t) {  // the first 200 warm up
    for (int i = 1; i <= 16; ++i) form.ProgramSlots[i].TicksLeft = IntToStr(250 - (t & 63));
    form.MouseOverPad = true;
    // What the tick leaves for the message loop (repaints) is done between ticks.
    Application().ProcessMessages();
    const auto start = SteadyClock::now();
    form.Timer1Timer(form.Timer1.get());
    const auto took = SteadyClock::now() - start;
    if (t >= 0) micros.push_back(Seconds(took) * 1e6);
  }
  form.Timer1->SetEnabled(false);
  TerminateProcess(other, 0);
  WaitForSingleObject(other, 5000);
  CloseHandle(other);

  std::sort(micros.begin(), micros.end());
  double sum = 0;
  for (double m : micros) sum += m;
  const double median = micros[micros.size() / 2];
  std::printf("tick of the Win32 window over %s: median %.1f us, mean %.1f us, 99th percentile %.1f us over %zu ticks\n",
              over, median, sum / static_cast<double>(micros.size()), micros[micros.size() * 99 / 100],
              micros.size());
  return median;
}

}  // namespace

int main(int argc, char** argv) {
  const int ticks = argc > 1 ? std::atoi(argv[1]) : 3000;
  desktop::FakeDesktop fake;
  fake.recording = false;
  TickMedian(fake, ticks, "the fake desktop (the window's own share)");
  desktop::WindowsDesktop desk;
  const double median = TickMedian(desk, ticks, "the Windows desktop");
  ratio_line::AtMost("Win32 tick median / 50 us", median / 50.0, 1.0);
  return 0;
}
