#pragma once
// The options of a shrink (--shrink JOURNAL), as the command line gives
// them, and the checks of their values. Texts are in UTF-8.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct ShrinkOptions {
  std::string journal;                     // the failed run's journal; empty: no shrink
  std::optional<std::size_t> failure;      // --failure N: the N-th crash or hang; none: the first
  int reproduce = 2;                       // --reproduce K
  int tries = 3;                           // --tries N
  std::uint32_t minutes = 30;              // --shrink-minutes M
  std::uint32_t maxReplays = 500;          // --shrink-replays R
  std::string to;                          // --to FILE; empty: the journal's name with ".shrunk"
};

// A whole number from 1 to the largest given; what is wrong, else empty.
std::string CountProblem(const std::string& text, std::uint32_t largest, std::uint32_t& count);

// Where the shortest reproduction goes when --to names nothing: the
// journal's own name with ".shrunk" before its extension ("run.jsonl" →
// "run.shrunk.jsonl", "run" → "run.shrunk").
std::string ShrunkName(const std::string& journal);
