#include "main/replay/replay_choices.h"

#include <algorithm>
#include <cmath>

namespace {

bool Holds(const std::vector<int>& slots, int slot) { return std::find(slots.begin(), slots.end(), slot) != slots.end(); }

}  // namespace

ReplayChoices::ReplayChoices(const ReplayScript& script, double speed) : script_(script), speed_(speed) {}

void ReplayChoices::TickBegins() { now_ = script_.At(++tick_); }

bool ReplayChoices::Stops(int slot, bool) { return now_ && Holds(now_->stops, slot); }

bool ReplayChoices::Launches(int slot, bool) { return now_ && Holds(now_->launches, slot); }

std::int32_t ReplayChoices::NewLife(int slot, RandomSource&) {
  const std::int64_t from = std::max<std::int64_t>(tick_, 1);
  const std::int64_t until = script_.NextStop(slot, tick_).value_or(script_.lastTick + 1);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(until - from, 1, INT32_MAX));
}

std::uint32_t ReplayChoices::PauseMs(int slot, std::int32_t) {
  if (!now_) return 0;
  const auto it = now_->pausesMs.find(slot);
  if (it == now_->pausesMs.end()) return 0;
  return static_cast<std::uint32_t>(std::lround(it->second / speed_));
}

std::int32_t ReplayChoices::IntervalsPaused(std::int32_t, std::uint32_t pauseMs) {
  return static_cast<std::int32_t>(std::lround(static_cast<double>(pauseMs) / TickMs()));
}

bool ReplayChoices::RunOver(bool) { return tick_ >= script_.lastTick; }

std::vector<KeyChoice> ReplayChoices::Keys(const RunState&, RandomSource&) {
  return now_ ? now_->keys : std::vector<KeyChoice>{};
}

// The sweep's position is not followed: the steps are the journal's.
std::vector<PointerStep> ReplayChoices::PointerSteps(RunState& state, int, int) {
  state.MouseOverPad = false;
  return now_ ? now_->pointerSteps : std::vector<PointerStep>{};
}

int ReplayChoices::TickMs() const {
  return std::max(1, static_cast<int>(std::lround(TickChoices::kTickMs / speed_)));
}
