#pragma once
// Half an hour's journal of sixteen programs, line by line, as a run
// writes it: a key and a pointer move a tick (when withKeys is set), lives
// of 20 to 60 s, each launch with its report line and its pause of a
// second, each stop with its close, kill and exit, a crash now and then,
// and, when withSamples is set, a sample of every open life once a second.
// (Without keyHandles, the keys name no launch, as run_record_bench has
// always timed them.) The draws start from the seed, so that runs of other seeds differ as real
// ones do; a label, when given, goes into the start as a run's does.
#include <cstdint>
#include <string>
#include <vector>

#include "journal_lines.h"

struct HalfHourJournal {
  static constexpr int kMinutes = 30;
  static constexpr std::int64_t kTicks = kMinutes * 60 * 5;
  bool withKeys = true;
  bool withSamples = false;
  bool keyHandles = true;  // each key names the launch it went to, as a run's do
  std::uint32_t seed = 7;
  std::string label;  // none when empty

  // Calls back with each line, without its line end; the number of lines.
  template <class Line>
  std::int64_t Write(Line&& line) const {
    std::int64_t lines = 0;
    auto add = [&](std::int64_t ms, std::int64_t tick, const char* event, const JsonFields& fields) {
      std::string text = JournalLines().Add(ms, tick, event, fields).text;
      text.pop_back();
      line(text);
      ++lines;
    };
    std::vector<AnsiString> commands;
    for (int slot = 1; slot <= 16; ++slot) commands.push_back("/opt/suite/program-" + std::to_string(slot));
    JsonFields start;
    if (!label.empty()) {
      start.Utf8("started", "2027-01-03T03:00:00+00:00").Number("seed", seed).Utf8("label", label).Utf8("host", "node");
    }
    add(0, 0, "start", start.Utf8("list", "L").Number("programs", 16).Texts("commands", commands));
    std::uint32_t random = seed;
    auto draw = [&](std::uint32_t n) {
      random = random * 1103515245u + 12345u;
      return (random >> 8) % n;
    };
    std::vector<std::int64_t> ends(17, 0), handles(17, 0);
    std::int64_t handle = 33;
    for (std::int64_t tick = 1; tick <= kTicks; ++tick) {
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
        add(ms, tick, "pause",
            JsonFields().Number("asked_ms", 1000).Number("lasted_ms", 1000).Flag("cut_short", false));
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
      if (withSamples && tick % 5 == 0) {
        std::vector<std::vector<std::optional<std::int64_t>>> rows;
        for (int slot = 1; slot <= 16; ++slot) {
          if (handles[slot] == 0) continue;
          const std::int64_t rss = 20000 + (tick % 600) * 10 + slot * 100;
          rows.push_back({slot, handles[slot], 1, rss, rss - 4000, rss - 8000, tick * 3, 4, 12 + slot, std::nullopt,
                          std::nullopt});
        }
        add(ms, tick, "sample", JsonFields().NumberRows("slots", rows));
      }
      if (withKeys) {
        JsonFields key = JsonFields().Number("vk", 65).Utf8("name", "A").Number("pid", handle);
        if (keyHandles) key.Number("handle", handle);
        add(ms, tick, "key", key.Flag("last", true));
        add(ms, tick, "pointer", JsonFields().Number("dx", 4).Number("dy", -4));
      }
    }
    add(kMinutes * 60000, kMinutes * 300, "end", JsonFields());
    return lines;
  }
};
