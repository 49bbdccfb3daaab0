#pragma once
// The arithmetic of a tick, over the run state alone, and the draw of a
// program's life: the window's tick (run_tick.cpp) calls these between its
// calls to the desktop, the report and the controls.
#include <cstdint>

#include "main/run/run_state.h"
#include "platform/text/ansi_string.h"

class RandomSource;

// A whole number of ticks as whole seconds (5 ticks make one), rounded to
// the nearest.
std::int64_t TicksToSeconds(std::int64_t ticks);

// Grace rule, after a program was stopped: every program of the run with
// fewer than 10 ticks left gets 10 more, so that programs do not end
// together. Their TicksStart stays.
void ApplyGraceRule(RunState& state);

// A new life: uniform over 100 to 299 ticks.
std::int32_t DrawLife(RandomSource& random);

// Copies the command of the slot into LaunchBuffer. A command longer than
// the buffer, or with a zero byte inside, is not cut to another file's
// name: the buffer is left empty and false says so.
bool CopyLaunchCommand(RunState& state, int slot);

// The run's clock pays 5 ticks for every second of the pause after a
// launch, the seconds rounded half to even; it never falls below 0 by it.
// Returns the ticks paid.
std::int32_t PayForPause(RunState& state);

// Counts the run down by one tick; true when the run is over.
bool CountRunDown(RunState& state);

// The status line: the run's seconds and " :: ", then the seconds of every
// one of the sixteen slots that has a TicksLeft, each with two spaces.
AnsiString StatusLine(const RunState& state);

// The progress bar's position for its maximum: the ticks the run has used.
std::int32_t ProgressPosition(const RunState& state, std::int32_t maximum);

// One step of the pointer's sweep inside the mouse pad: the position moves
// by the step, which turns at an edge (4 pixels in from each side), and the
// pointer is taken as off the pad until it moves there again. Returns the
// move to send, relative to where the pointer is: the step after turning.
struct PointerStep {
  std::int32_t dx;
  std::int32_t dy;
};
PointerStep SweepPad(RunState& state, int padWidth, int padHeight);
