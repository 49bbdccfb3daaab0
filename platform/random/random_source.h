#pragma once
#include <cstdint>
#include <random>

// The one uniform pseudo-random generator of the program.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Seeds the generator from the clock.
  virtual void Randomize() = 0;
  // A number drawn uniformly from 0 to range - 1; 0 when range is not above 0.
  virtual std::int32_t Random(std::int32_t range) = 0;
};

class ClockSeededRandom : public RandomSource {
 public:
  void Randomize() override;
  std::int32_t Random(std::int32_t range) override;

 private:
  std::mt19937 engine_;
};
