#include "main/run/tick_rules.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/random/random_source.h"
#include "platform/text/int_text.h"

namespace {

std::int32_t ClampToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// The edges of the pad that the pointer turns at, in pixels from its sides.
constexpr int kPadMargin = 4;

}  // namespace

std::int64_t TicksToSeconds(std::int64_t ticks) { return std::llround(static_cast<double>(ticks) / 5.0); }

void ApplyGraceRule(RunState& state) {
  for (int j = 1; j <= state.ProgramCount; ++j) {
    const std::int32_t left = StrToInt(state.ProgramSlots[j].TicksLeft);
    if (left < 10) state.ProgramSlots[j].TicksLeft = IntToStr(static_cast<std::int64_t>(left) + 10);
  }
}

std::int32_t DrawLife(RandomSource& random) { return random.Random(200) + 100; }

bool CopyLaunchCommand(RunState& state, int slot) {
  const AnsiString& command = state.ProgramSlots[slot].LaunchCommand;
  const bool fits = command.size() < state.LaunchBuffer.size() && command.find('\0') == AnsiString::npos;
  state.LaunchBuffer.fill(0);
  if (fits) std::memcpy(state.LaunchBuffer.data(), command.data(), command.size());
  return fits;
}

std::int32_t PayForPause(RunState& state) {
  const std::int64_t paid = 5 * std::llrint(static_cast<double>(state.SwitchDelayMs) / 1000.0);  // halves to even
  state.RunTicks = ClampToInt32(std::max<std::int64_t>(static_cast<std::int64_t>(state.RunTicks) - paid, 0));
  return ClampToInt32(paid);
}

bool CountRunDown(RunState& state) {
  state.RunTicks = ClampToInt32(static_cast<std::int64_t>(state.RunTicks) - 1);
  return state.RunTicks < 1;
}

AnsiString StatusLine(const RunState& state) {
  AnsiString status = IntToStr(TicksToSeconds(state.RunTicks)) + " :: ";
  for (int k = 1; k <= kSlotCount; ++k) {
    const AnsiString& left = state.ProgramSlots[k].TicksLeft;
    if (!left.empty()) status += IntToStr(TicksToSeconds(StrToInt(left))) + "  ";
  }
  return status;
}

std::int32_t ProgressPosition(const RunState& state, std::int32_t maximum) {
  return ClampToInt32(static_cast<std::int64_t>(maximum) - state.RunTicks);
}

PointerStep SweepPad(RunState& state, int padWidth, int padHeight) {
  state.MouseX += state.MouseDX;
  state.MouseY += state.MouseDY;
  if (padWidth - kPadMargin < state.MouseX) state.MouseDX = -state.MouseDX;
  if (state.MouseX < kPadMargin) state.MouseDX = -state.MouseDX;
  if (padHeight - kPadMargin < state.MouseY) state.MouseDY = -state.MouseDY;
  if (state.MouseY < kPadMargin) state.MouseDY = -state.MouseDY;
  state.MouseOverPad = false;
  return PointerStep{state.MouseDX, state.MouseDY};
}
