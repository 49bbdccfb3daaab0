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

#include "journal_lines.h"
#include "main/reports/run_record.h"
#include "ratio_line.h"
#include "ratio_reporter.h"

namespace {

std::atomic<long long> liveBytes{0};

long long LiveBytes() { return liveBytes.load(); }

constexpr int kMinutes = 30;

// Calls back with each line of a journal of sixteen programs for the
// minutes given: a key and a pointer move a tick when withKeys is set,
// lives of 20 to 60 s, each launch with its report line and its pause of a
// second, a crash now and then.
template <class Line>
std::int64_t HalfAnHour(bool withKeys, Line&& line) {
  std::int64_t lines = 0;
  auto add = [&](std::int64_t ms, std::int64_t tick, const char* event, const JsonFields& fields) {
    std::string text = JournalLines().Add(ms, tick, event, fields).text;
    text.pop_back();
    line(text);
    ++lines;
  };
  std::vector<AnsiString> commands;
  for (int slot = 1; slot <= 16; ++slot) commands.push_back("/opt/suite/program-" + std::to_string(slot));
  add(0, 0, "start", JsonFields().Utf8("list", "L").Number("programs", 16).Texts("commands", commands));
  std::uint32_t random = 7;
  auto draw = [&](std::uint32_t n) {
    random = random * 1103515245u + 12345u;
    return (random >> 8) % n;
  };
  std::vector<std::int64_t> ends(17, 0), handles(17, 0);
  std::int64_t handle = 33;
  for (std::int64_t tick = 1; tick <= kMinutes * 60 * 5; ++tick) {
    const std::int64_t ms = tick * 200;
    for (int slot = 1; slot <= 16; ++slot) {
      if (ms < ends[slot]) continue;
      if (handles[slot] != 0) {
        add(ms, tick, "line", JsonFields().Utf8("text", "Остановка /opt/suite/program 12:00:00"));
        add(ms, tick, "close", JsonFields().Number("slot", slot).Number("handle", handles[slot]));
        add(ms, tick, "kill", JsonFields().Utf8("image", "program").Numbers("pids", {handles[slot]}));
        // As the run journals the end of a life it stopped.
        add(ms, tick, "exit",
            JsonFields()
                .Number("slot", slot)
                .Number("handle", handles[slot])
                .Number("signal", 9)
                .Utf8("after", "kill")
                .Flag("crash", false)
                .Numbers("keys", {}));
      }
      handles[slot] = ++handle;
      add(ms, tick, "line", JsonFields().Utf8("text", "Запуск /opt/suite/program 12:00:00"));
      add(ms, tick, "launch",
          JsonFields().Number("slot", slot).Utf8("command", "x").Number("result", handle).Number("pid", handle));
      add(ms, tick, "pause", JsonFields().Number("asked_ms", 1000).Number("lasted_ms", 1000).Flag("cut_short", false));
      ends[slot] = ms + 20000 + draw(40000);
      if (draw(50) == 0) {
        add(ms, tick, "exit",
            JsonFields()
                .Number("slot", slot)
                .Number("handle", handle)
                .Number("signal", 11)
                .Flag("crash", true)
                .Numbers("keys", {65, 66}));
        handles[slot] = 0;
      }
    }
    if (withKeys) {
      add(ms, tick, "key", JsonFields().Number("vk", 65).Utf8("name", "A").Number("pid", handle).Flag("last", true));
      add(ms, tick, "pointer", JsonFields().Number("dx", 4).Number("dy", -4));
    }
  }
  add(kMinutes * 60000, kMinutes * 300, "end", JsonFields());
  return lines;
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
