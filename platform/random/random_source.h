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
  // The seed of the last Randomize, and how many numbers were drawn since;
  // 0 where the generator cannot tell.
  virtual std::uint32_t Seed() const { return 0; }
  virtual std::uint64_t Draws() const { return 0; }
};

class ClockSeededRandom : public RandomSource {
 public:
  ClockSeededRandom() = default;
  // A generator that Randomize seeds with the seed given instead of the
  // clock, so that a run can be replayed.
  explicit ClockSeededRandom(std::optional<std::uint32_t> fixedSeed) : fixedSeed_(fixedSeed) {}

  void Randomize() override;
  std::int32_t Random(std::int32_t range) override;

  // Whether the seed came from the clock or was given.
  std::uint32_t Seed() const override { return seed_; }
  std::uint64_t Draws() const override { return draws_; }

 private:
  std::optional<std::uint32_t> fixedSeed_;
  std::uint32_t seed_ = std::mt19937::default_seed;
  std::uint64_t draws_ = 0;
  std::mt19937 engine_;
};
