#include "main/run/tick_choices.h"

#include <algorithm>

#include "main/run/key_pool.h"

std::int32_t TickChoices::NewLife(int, RandomSource& random) { return DrawLife(random); }

std::uint32_t TickChoices::PauseMs(int, std::int32_t switchDelayMs) {
  return static_cast<std::uint32_t>(std::max(switchDelayMs, 0));
}

std::vector<KeyChoice> TickChoices::Keys(const RunState& state, RandomSource& random) {
  if (const auto key = PickRandomKey(state, random)) return {KeyChoice{*key, {}}};
  return {};
}

std::vector<PointerStep> TickChoices::PointerSteps(RunState& state, int padWidth, int padHeight) {
  if (!state.MouseOverPad) return {};
  return {SweepPad(state, padWidth, padHeight)};
}

TickChoices& RunRules() {
  static TickChoices rules;
  return rules;
}
