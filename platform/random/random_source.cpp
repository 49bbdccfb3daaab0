/*
 * Seeds a Mersenne Twister from a given seed or else from the clock, and counts the draws made
 * since that seeding.
 */
#include "platform/random/random_source.h"

#include <chrono>

void ClockSeededRandom::Randomize() {
  if (fixedSeed_) {
    seed_ = *fixedSeed_;
  } else {
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    seed_ = static_cast<std::uint32_t>(now ^ (now >> 32));
  }
  engine_.seed(seed_);
  draws_ = 0;
}

std::int32_t ClockSeededRandom::Random(std::int32_t range) {
  if (range <= 0) return 0;
  // Counted only past the range check, so a range of 0 or less neither advances the engine nor
  // shows in Draws.
  ++draws_;
  return std::uniform_int_distribution<std::int32_t>(0, range - 1)(engine_);
}
