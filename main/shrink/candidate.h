#pragma once
// A candidate of a shrink as a journal that --replay plays: the failed
// run's start line, the life's launch and pause, the chosen subset of its
// keys and pointer steps, the failure's own line, and the life's close
// with the run's end a little after the failure. Tight, the ticks in which
// nothing kept was done are dropped: the steps come on consecutive ticks
// in their order (those of one tick stay together), the first no later
// than a second after the launch, and the life ends as long after the last
// step kept as the failure came after the life's last step, and a second
// more (a hang: no sooner than the run's --hang-after and two seconds
// after it). Packed, as tight, but five steps a tick, in their order, so
// that a long life is replayed in a fifth of its time. As it was, each step
// keeps its own tick after the launch, and the life ends a second after
// the failure's tick.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "main/shrink/failed_life.h"

enum class Timing { Packed, Tight, AsItWas };

// The steps a packed candidate plays in one tick.
inline constexpr std::size_t kPackedStepsATick = 5;

struct Candidate {
  std::vector<std::size_t> steps;  // ascending indices into the life's steps
  Timing timing = Timing::Tight;
};

struct CandidateJournal {
  std::string text;           // the lines, each ending with a line break
  std::int64_t ticks = 0;     // from the launch to the run's end
  std::size_t keys = 0;
};

CandidateJournal WriteCandidate(const FailedLife& life, const Candidate& candidate);

// The keys a candidate keeps, as the list writes them, blank between.
std::string CandidateKeys(const FailedLife& life, const std::vector<std::size_t>& steps);
