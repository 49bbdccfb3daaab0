#pragma once
// Delta debugging's minimisation (ddmin, Zeller and Hildebrandt 2002) over
// the indices of a sequence: given a set of elements that fails, it looks
// for a smaller one that still fails by testing parts of it and their
// complements, at ever finer granularity, until no single element can go.
// The result is 1-minimal: removing any one of its elements makes the
// failure go (as far as the test tells). It is pure: the test is the only
// way out, so a fake test drives it in the unit tests and real replays
// drive it in a shrink.
#include <cstddef>
#include <functional>
#include <vector>

// What a test of a subset says. OutOfBudget: the subset was not tested and
// no more will be; the search ends with the smallest failing set so far.
enum class DdminVerdict { Fails, Passes, OutOfBudget };

struct DdminResult {
  std::vector<std::size_t> kept;  // ascending indices of the smallest failing set found
  bool complete = false;          // true when 1-minimal; false when the budget ended it
  std::size_t tests = 0;          // subsets tested (each distinct one once)
};

// The elements 0 .. count-1 are taken to fail together (the caller has
// tested that). Each subset passed to test is in ascending order, never
// empty, never the whole current set, and never one tested before.
DdminResult Ddmin(std::size_t count, const std::function<DdminVerdict(const std::vector<std::size_t>&)>& test);
