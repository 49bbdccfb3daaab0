// One tick with sixteen running programs, none of them launched or stopped,
// over the fake desktop. The tick's budget is its 200 ms interval; the
// target is under 20 us.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "fake_desktop.h"
#include "main/window/form1.h"
#include "platform/vcl/application.h"
#include "ratio_reporter.h"
#include "sixteen_programs.h"

namespace {

void BM_TickSixteenRunningPrograms(benchmark::State& state) {
  desktop::FakeDesktop desk;
  desk.recording = false;
  ClockSeededRandom random;
  TForm1 form(FormSeams{&desk, &random, [] { return std::time_t{0}; }, "."});
  RunSixteenPrograms(form);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 1; i <= 16; ++i) form.ProgramSlots[i].TicksLeft = "250";
    form.MouseOverPad = true;
    state.ResumeTiming();
    form.Timer1Timer(form.Timer1.get());
  }
}
BENCHMARK(BM_TickSixteenRunningPrograms)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter({{"tick time / 20 us", "BM_TickSixteenRunningPrograms", "", 1.0, 20000.0}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
