#pragma once
// The replays of a shrink as they are really made: each try a fresh
// process of the program's own executable, `--replay` of the candidate,
// with its own journal, JUnit and HTML reports, stopped at its first
// failure (`--stop-after-failures 1`), in a folder of its own under the
// shrink's work folder. The try's journal then tells what came: the same
// program (the life's slot) failing the same way (the same signal or exit
// code; for a hang, a hang) or not. The folder of a try that failed the
// same way is kept for its reports; any other is removed at once.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "main/shrink/failed_life.h"
#include "main/shrink/try_judge.h"

struct ChildReplays {
  std::filesystem::path program;          // the executable
  std::filesystem::path work;             // where the tries' folders go
  std::vector<std::string> passedOn;      // options each replay gets as given (--list, --speed, -display)
  int slot = 0;
  FailureKind kind;
  std::int64_t hangAfterMs = 0;           // the failed run's, given to each replay
  double speed = 1;                       // how much faster than the journal a replay plays
};

Replayer ChildReplayer(const ChildReplays& replays);

// What a replay's journal tells of the slot: its first crash or hang, in
// words, or "нет сбоя", and whether it is the same failure.
TryOutcome JudgeTryJournal(const std::filesystem::path& journal, int slot, const FailureKind& kind);
