#include "platform/random/random_source.h"

#include <chrono>

void ClockSeededRandom::Randomize() {
  const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  engine_.seed(static_cast<std::mt19937::result_type>(now ^ (now >> 32)));
}

std::int32_t ClockSeededRandom::Random(std::int32_t range) {
  if (range <= 0) return 0;
  return std::uniform_int_distribution<std::int32_t>(0, range - 1)(engine_);
}
