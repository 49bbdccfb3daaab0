#pragma once
#include <deque>

#include "platform/random/random_source.h"

// Draws the numbers it is given, in order; 0 once they run out. Each number
// is kept below the range asked for.
class ScriptedRandom : public RandomSource {
 public:
  std::deque<std::int32_t> numbers;
  int randomizeCalls = 0;

  void Randomize() override { ++randomizeCalls; }
  std::int32_t Random(std::int32_t range) override {
    if (range <= 0) return 0;
    std::int32_t n = 0;
    if (!numbers.empty()) {
      n = numbers.front();
      numbers.pop_front();
    }
    return n % range;
  }
};
