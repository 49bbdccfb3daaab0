#pragma once
#include <cstdint>
#include <optional>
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
  ClockSeededRandom() = default;
  // A generator that Randomize seeds with the seed given instead of the
  // clock, so that a run can be replayed.
  explicit ClockSeededRandom(std::optional<std::uint32_t> fixedSeed) : fixedSeed_(fixedSeed) {}

  void Randomize() override;
  std::int32_t Random(std::int32_t range) override;

  // The seed of the last Randomize, whether it came from the clock or was given.
  std::uint32_t Seed() const { return seed_; }
  // How many numbers were drawn since then.
  std::uint64_t Draws() const { return draws_; }

 private:
  std::optional<std::uint32_t> fixedSeed_;
  std::uint32_t seed_ = std::mt19937::default_seed;
  std::uint64_t draws_ = 0;
  std::mt19937 engine_;
};
