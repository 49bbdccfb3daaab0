// The run record built line by line from half an hour's journal of sixteen
// programs, as a run under way would feed it: its time per line (target
// under 5 us, a tick's ten lines in a fraction of the tick's 200 ms), and
// the memory it holds, which must not grow with the keys and pointer moves
// that make most of the journal (held with them / held without them, at
// most 1.05).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "half_hour_journal.h"
#include "main/reports/run_record.h"
#include "ratio_line.h"
#include "ratio_reporter.h"

namespace {

std::atomic<long long> liveBytes{0};

long long LiveBytes() { return liveBytes.load(); }

constexpr int kMinutes = HalfHourJournal::kMinutes;

// Half an hour of sixteen programs, as this benchmark has always fed it.
template <class Line>
std::int64_t HalfAnHour(bool withKeys, Line&& line) {
  HalfHourJournal journal;
  journal.withKeys = withKeys;
  journal.keyHandles = false;
  return journal.Write(line);
}

// The lines are made beforehand: only the reading and the record are timed.
void BM_RecordHalfAnHourLineByLine(benchmark::State& state) {
  std::vector<std::string> lines;
  HalfAnHour(true, [&](const std::string& line) { lines.push_back(line); });
  for (auto _ : state) {
    RunRecordBuilder builder;
    for (const auto& line : lines) builder.AddLine(line);
    benchmark::DoNotOptimize(builder.Record().runs.size());
  }
  state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_RecordHalfAnHourLineByLine)->Unit(benchmark::kMillisecond);

// What a builder holds once half an hour's journal went through it.
long long HeldAfterHalfAnHour(bool withKeys) {
  const long long before = LiveBytes();
  auto* builder = new RunRecordBuilder;
  HalfAnHour(withKeys, [&](const std::string& line) { builder->AddLine(line); });
  const long long held = LiveBytes() - before;
  delete builder;
  return held;
}

}  // namespace

// Every allocation of the program counted, so that what a builder holds
// can be read off.
void* operator new(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) throw std::bad_alloc();
  liveBytes += static_cast<long long>(malloc_usable_size(p));
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  liveBytes -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

int main(int argc, char** argv) {
  std::int64_t lines = 0;
  HalfAnHour(true, [&](const std::string&) { ++lines; });
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter({{"record time per journal line / 5 us", "BM_RecordHalfAnHourLineByLine", "", 1.0,
                           5000.0 * static_cast<double>(lines)}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();

  const long long with = HeldAfterHalfAnHour(true), without = HeldAfterHalfAnHour(false);
  std::printf("record held after %d min: %lld KiB with keys and pointer moves, %lld KiB without\n", kMinutes,
              with / 1024, without / 1024);
  ratio_line::AtMost("record memory with keys / without", static_cast<double>(with) / static_cast<double>(without),
                     1.05);
  return 0;
}
