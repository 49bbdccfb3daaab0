#pragma once
// Whether a candidate reproduces the failure: it is replayed, each time
// from a fresh launch, up to N times, and reproduces when the same
// program failed the same way in K of them. The tries stop as soon as the
// verdict is settled: at the K-th failure, or once too few tries are left
// for K. The replay itself is a seam (a child process of the program in a
// shrink, a fake in the tests).
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "main/shrink/candidate.h"

struct TryOutcome {
  bool same = false;   // the same program failed the same way
  std::string seen;    // what the try saw, in UTF-8: "сигнал 6", "нет сбоя", "сигнал 11"
  std::string kept;    // where the try's own reports are, when it failed the same way; empty else
};

// Replays the candidate once, numbered from 1 among all the shrink's tries.
using Replayer = std::function<TryOutcome(const CandidateJournal& candidate, std::size_t tryNumber)>;

struct Judgement {
  enum class Verdict { Reproduced, NotReproduced, OutOfBudget };
  Verdict verdict = Verdict::NotReproduced;
  std::vector<TryOutcome> tries;  // in order, as many as were made
};

// mayTry is asked before each try; false leaves an unsettled verdict
// OutOfBudget. need is 1 .. tries.
Judgement JudgeCandidate(const CandidateJournal& candidate, int need, int tries, const Replayer& replay,
                         const std::function<bool()>& mayTry, std::size_t& tryCount);
