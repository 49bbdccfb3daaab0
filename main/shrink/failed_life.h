#pragma once
// The life a shrink works on, read from a run's journal: the failures the
// journal holds (each crash, an "exit" with "crash":true, and each "hang",
// in the journal's order, counted from 1), and of the one chosen the life
// in which it came: the run's start line, that life's launch and the pause
// after it, the keys its program's windows took and the pointer's steps
// while it lived, up to the failure's tick. A journal that cannot be read
// so is refused as a whole, with the number of its first line at fault
// where there is one: a line that is no event, a key, pointer step,
// launch or pause whose tick comes before the tick of the one before it,
// a journal with no start, one cut short (no end and no stop), one with no
// failure, or a failure beyond those it holds.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "main/reports/journal_reader.h"

// Why a journal gives no life to shrink, in UTF-8: «журнал «J», строка 12: …».
class ShrinkRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How a program failed, so that a replay's failure can be told the same or
// not: a crash by its signal or exit code, or a hang.
struct FailureKind {
  enum class What { Crash, Hang };
  What what = What::Crash;
  std::optional<std::int64_t> signal;  // a crash's signal, where one ended it
  std::optional<std::int64_t> code;    // else its exit code

  bool operator==(const FailureKind&) const = default;
};

// The failure in words, in UTF-8: "сигнал 6", "код выхода 3", "зависание".
std::string FailureText(const FailureKind& kind);

// One key or pointer step of the life, as its line was.
struct LifeStep {
  std::int64_t tick = 0;
  bool key = false;       // else a pointer step
  std::string keyName;    // a key's name as the list writes it
  JournalEvent event;
};

struct FailedLife {
  std::size_t failureNumber = 0;   // from 1, among the journal's failures
  std::size_t failures = 0;        // how many the journal holds
  int slot = 0;
  std::int64_t handle = 0;         // the life's launch
  FailureKind kind;
  std::int64_t failureTick = 0;    // the tick its exit or hang was journaled at
  std::int64_t hangAfterMs = 0;    // the run's --hang-after, as its start gives it
  JournalEvent start;
  JournalEvent failure;            // its exit or hang, as it was
  JournalEvent launch;
  std::optional<JournalEvent> pause;
  std::vector<LifeStep> steps;     // in the journal's order, all before or at the failure's tick
  std::size_t Keys() const;
};

// Reads the journal (shown as named in messages) and takes the failure
// numbered so, or the first where none is given. Throws ShrinkRefused.
FailedLife ReadFailedLife(const std::filesystem::path& path, const std::string& shown,
                          std::optional<std::size_t> failureNumber);
FailedLife FailedLifeOfText(std::string_view bytes, const std::string& shown,
                            std::optional<std::size_t> failureNumber);

// An event as one line of JSON, its "ms" and "tick" given anew (the ms as
// the tick's own, 200 a tick), every other field as it was.
std::string EventLine(const JournalEvent& event, std::int64_t tick);
