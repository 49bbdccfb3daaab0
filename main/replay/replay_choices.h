#pragma once
// The choices of a replay: each tick does what the journal's script says
// the run did at the tick of the same number (replay_script.h), not what
// the generator would draw. A slot is stopped and launched where its close
// request and its launch are, a launch pauses as long as its pause was
// asked to, the keys are pressed or withheld as they were and the pointer
// steps as it stepped, and the run ends at its end's tick. At a speed
// above 1 the ticks come that many times as often and the pauses are that
// many times shorter.
#include "main/replay/replay_script.h"
#include "main/run/tick_choices.h"

class ReplayChoices : public TickChoices {
 public:
  // The script must outlive the choices. Speed is above 0.
  ReplayChoices(const ReplayScript& script, double speed);

  void TickBegins() override;
  bool Stops(int slot, bool due) override;
  bool Launches(int slot, bool fresh) override;
  // The ticks to the slot's next stop, so that the status line counts down
  // to it; to the run's end when it has none. The start's lives are taken
  // from the first tick.
  std::int32_t NewLife(int slot, RandomSource& random) override;
  // The journal's lives hold the grace the run gave them.
  bool Graces() override { return false; }
  std::uint32_t PauseMs(int slot, std::int32_t switchDelayMs) override;
  // As many of its own intervals as the pause lasted.
  std::int32_t IntervalsPaused(std::int32_t paid, std::uint32_t pauseMs) override;
  bool RunOver(bool countedOut) override;
  std::vector<KeyChoice> Keys(const RunState& state, RandomSource& random) override;
  std::vector<PointerStep> PointerSteps(RunState& state, int padWidth, int padHeight) override;
  int TickMs() const override;

 private:
  const ReplayScript& script_;
  double speed_;
  std::int64_t tick_ = 0;
  const ReplayTick* now_ = nullptr;  // what this tick does; none: nothing
};
