#pragma once
// What a tick leaves to chance and to the pointer's sweep, asked of one
// seam: whether a slot's program is stopped and launched at this tick, the
// life a stopped program begins, the pause after a launch, whether the run
// is over, the keys pressed and the pointer's steps, and the tick's
// interval. The run's own rules answer in an ordinary run, with the
// generator's draws (the same seed gives the same run, tick for tick); a
// replay answers from a journal (main/replay/replay_choices.h).
#include <cstdint>
#include <string>
#include <vector>

#include "main/run/run_state.h"
#include "main/run/tick_rules.h"

class RandomSource;

// A key the tick is to press, or to withhold for the reason given.
struct KeyChoice {
  std::uint8_t key = 0;
  std::string withheld;  // empty: pressed, unless the simulator's own window has the keyboard
};

class TickChoices {
 public:
  virtual ~TickChoices() = default;

  // A tick begins.
  virtual void TickBegins() {}
  // Whether the slot's program is stopped at this tick; due tells whether
  // the run's rules say its life is over.
  virtual bool Stops(int /*slot*/, bool due) { return due; }
  // Whether it is launched at this tick; fresh tells whether its count
  // stands at the life it was given (TicksLeft equals TicksStart).
  virtual bool Launches(int /*slot*/, bool fresh) { return fresh; }
  // The life a program begins: at the start, and when it is stopped.
  virtual std::int32_t NewLife(int slot, RandomSource& random);
  // Whether a stop gives the programs about to end 10 more ticks.
  virtual bool Graces() { return true; }
  // The pause after the slot's launch, in milliseconds.
  virtual std::uint32_t PauseMs(int slot, std::int32_t switchDelayMs);
  // The timer's intervals that pause took, by which the timer's schedule
  // moves on; paid tells the ticks the run's clock paid for it.
  virtual std::int32_t IntervalsPaused(std::int32_t paid, std::uint32_t /*pauseMs*/) { return paid; }
  // Whether the run is over at this tick; countedOut tells whether its
  // clock ran out.
  virtual bool RunOver(bool countedOut) { return countedOut; }
  // The keys of this tick, in order: one drawn from the key pool, or none
  // when the pool is empty.
  virtual std::vector<KeyChoice> Keys(const RunState& state, RandomSource& random);
  // The pointer's steps of this tick: one step of the sweep over the mouse
  // pad while the pointer rests there, else none.
  virtual std::vector<PointerStep> PointerSteps(RunState& state, int padWidth, int padHeight);
  // The timer's interval between two ticks, in milliseconds.
  virtual int TickMs() const { return kTickMs; }

  static constexpr int kTickMs = 200;
};

// The choices of an ordinary run: the run's rules and the generator.
TickChoices& RunRules();
