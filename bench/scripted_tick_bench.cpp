// One tick with sixteen running programs, as in tick_bench, with the window
// working through a scripted run that keeps its journal on disk and looks
// for crashed programs: the journal's line and the crash check are paid on
// the window's thread, the disk's sync on the journal's own. The target is
// the plain tick's, under 20 us.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>

#include "main/scripting/scripted_run.h"
#include "main/window/form1.h"
#include "fake_desktop.h"
#include "ratio_reporter.h"
#include "sixteen_programs.h"

namespace {

void BM_TickSixteenRunningProgramsJournaled(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("tessarin-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    desktop::FakeDesktop desk;
    desk.recording = false;
    ClockSeededRandom random;
    ScriptedRunSettings settings;
    settings.journal = dir / "journal.jsonl";
    ScriptedRun run(desk, random, settings, {});
    TForm1 form(FormSeams{&run.Desktop(), &random, [] { return std::time_t{0}; }, ".", {}, &run});
    run.Watch(form);
    RunSixteenPrograms(form);
    for (int i = 1; i <= 16; ++i) form.SlotHandles[i] = desk.Launch("program" + std::to_string(i));
    run.StartBegins();
    run.RunBegan("", "programs.sps");
    for (auto _ : state) {
      state.PauseTiming();
      for (int i = 1; i <= 16; ++i) form.ProgramSlots[i].TicksLeft = "250";
      form.MouseOverPad = true;
      state.ResumeTiming();
      form.Timer1Timer(form.Timer1.get());
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_TickSixteenRunningProgramsJournaled)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(
      {{"journaled tick time / 20 us", "BM_TickSixteenRunningProgramsJournaled", "", 1.0, 20000.0}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
