#pragma once
// The search for the shortest reproduction of one failed life. The life is
// first replayed whole, packed (its idle ticks dropped, five steps a tick,
// ended a little after the failure: candidate.h), and where that does not
// reproduce the failure, tight (a step a tick), then as it was; where none
// does, the failure did not come again and the search ends there. Else
// ddmin (ddmin.h) minimises the life's keys and pointer steps in that form,
// each subset judged by its tries (try_judge.h), and a life minimised
// packed or as it was is then tried tight, kept so where it reproduces. The
// budget (minutes of the search, replays in all) is looked at before each
// try; at either bound the shortest reproduction found so far is kept. A
// reproduction is only ever one whose tries failed the same way.
//
// Each step goes to the log as one JSON line: "shrink" at the start,
// "candidate" for each candidate judged (its size, its tries and what each
// saw, its verdict), "result" at the end.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "main/shrink/candidate.h"
#include "main/shrink/failed_life.h"
#include "main/shrink/try_judge.h"

struct ShrinkSettings {
  int reproduce = 2;                            // K
  int tries = 3;                                // N
  std::chrono::milliseconds budget = std::chrono::minutes(30);
  std::size_t maxReplays = 500;
};

struct ShrinkResult {
  bool reproduced = false;          // the whole life reproduced the failure: there is a reproduction
  Candidate best;                   // the shortest reproduction, when there is one
  CandidateJournal bestJournal;
  std::string bestKept;             // the reports of one of its tries that failed
  std::size_t replays = 0;          // tries made in all
  std::size_t candidates = 0;       // candidates judged
  bool complete = false;            // the search ran to its end, not to a bound
  std::string stoppedBy;            // "minutes" or "replays" when a bound ended it
  std::size_t failedTries = 0;      // of the whole life's tries: how many failed the same way
  std::size_t wholeTries = 0;       // and how many there were
};

using Clock = std::function<std::chrono::steady_clock::time_point()>;
using SearchLog = std::function<void(const std::string& line)>;

ShrinkResult ShrinkLife(const FailedLife& life, const ShrinkSettings& settings, const Replayer& replay,
                        const Clock& now, const SearchLog& log);
