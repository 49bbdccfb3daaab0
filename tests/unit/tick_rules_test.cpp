// The arithmetic of a tick over the run state, without a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/run/tick_rules.h"
#include "platform/errors/exceptions.h"
#include "scripted_random.h"

namespace {

struct SecondsCase {
  friend void PrintTo(const SecondsCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::int64_t ticks;
  std::int64_t seconds;
};

class TicksToSecondsRounds : public testing::TestWithParam<SecondsCase> {};

TEST_P(TicksToSecondsRounds, ToTheNearest) { EXPECT_EQ(TicksToSeconds(GetParam().ticks), GetParam().seconds); }

INSTANTIATE_TEST_SUITE_P(Cases, TicksToSecondsRounds,
                         testing::Values(SecondsCase{"Zero", 0, 0}, SecondsCase{"OneFifthDown", 1, 0},
                                         SecondsCase{"TwoFifthsDown", 2, 0}, SecondsCase{"ThreeFifthsUp", 3, 1},
                                         SecondsCase{"FourFifthsUp", 4, 1}, SecondsCase{"WholeSecond", 5, 1},
                                         SecondsCase{"StatusOfOneFiftyTwo", 152, 30},
                                         SecondsCase{"StatusOfOneFiftyThree", 153, 31},
                                         SecondsCase{"RunWithoutMinutes", 100000, 20000},
                                         SecondsCase{"NegativeRoundsAwayFromZero", -3, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A run of the given TicksLeft texts in slots 1, 2, ...
RunState RunOf(const std::vector<std::string>& ticksLeft) {
  RunState state;
  for (std::size_t i = 0; i < ticksLeft.size(); ++i) {
    state.ProgramSlots[static_cast<int>(i + 1)].TicksLeft = ticksLeft[i];
    state.ProgramSlots[static_cast<int>(i + 1)].TicksStart = "150";
  }
  state.ProgramCount = static_cast<std::int32_t>(ticksLeft.size());
  return state;
}

std::vector<std::string> TicksLeftOf(const RunState& state, int slots) {
  std::vector<std::string> out;
  for (int i = 1; i <= slots; ++i) out.push_back(state.ProgramSlots[i].TicksLeft);
  return out;
}

struct GraceCase {
  friend void PrintTo(const GraceCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::vector<std::string> before;
  std::int32_t count;  // ProgramCount; the slots above it are left alone
  std::vector<std::string> after;
};

class GraceRule : public testing::TestWithParam<GraceCase> {};

TEST_P(GraceRule, RaisesTheProgramsAboutToEndByTen) {
  RunState state = RunOf(GetParam().before);
  state.ProgramCount = GetParam().count;
  ApplyGraceRule(state);
  EXPECT_EQ(TicksLeftOf(state, static_cast<int>(GetParam().before.size())), GetParam().after);
  for (int i = 1; i <= static_cast<int>(GetParam().before.size()); ++i) {
    EXPECT_EQ(state.ProgramSlots[i].TicksStart, "150") << "TicksStart stays";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GraceRule,
    testing::Values(GraceCase{"BelowTenRaised", {"7", "0", "9"}, 3, {"17", "10", "19"}},
                    GraceCase{"TenAndAboveLeftAlone", {"10", "150", "11"}, 3, {"10", "150", "11"}},
                    GraceCase{"StoppedOneHasItsNewLife", {"100", "3"}, 2, {"100", "13"}},
                    GraceCase{"SlotsAboveTheCountLeftAlone", {"3", "3"}, 1, {"13", "3"}},
                    GraceCase{"NoProgramsNothingRaised", {"3"}, 0, {"3"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GraceRuleFails, OnASlotOfTheRunWithoutTicks) {
  RunState state = RunOf({"3", ""});
  try {
    ApplyGraceRule(state);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'' is not a valid integer value");
  }
  EXPECT_EQ(state.ProgramSlots[1].TicksLeft, "13") << "what came before the failure stays";
}

TEST(DrawLife, SpansOneHundredToTwoNinetyNine) {
  ScriptedRandom random;
  random.numbers = {0, 199};
  EXPECT_EQ(DrawLife(random), 100);
  EXPECT_EQ(DrawLife(random), 299);
}

struct PayCase {
  friend void PrintTo(const PayCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::int32_t delayMs;
  std::int32_t runTicks;
  std::int32_t paid;
  std::int32_t after;  // RunTicks once paid
};

class PauseIsPaid : public testing::TestWithParam<PayCase> {};

TEST_P(PauseIsPaid, FiveTicksASecondHalvesToEven) {
  RunState state;
  state.SwitchDelayMs = GetParam().delayMs;
  state.RunTicks = GetParam().runTicks;
  EXPECT_EQ(PayForPause(state), GetParam().paid);
  EXPECT_EQ(state.RunTicks, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Cases, PauseIsPaid,
                         testing::Values(PayCase{"ThreeSeconds", 3000, 1000, 15, 985},
                                         PayCase{"TwoAndAHalfGoesDownToTwo", 2500, 1000, 10, 990},
                                         PayCase{"ThreeAndAHalfGoesUpToFour", 3500, 1000, 20, 980},
                                         PayCase{"HalfGoesToZero", 500, 1000, 0, 1000},
                                         PayCase{"NoDelay", 0, 1000, 0, 1000},
                                         PayCase{"LongestDelay", 25000, 1000, 125, 875},
                                         PayCase{"NeverBelowZero", 3000, 10, 15, 0},
                                         PayCase{"RunAlreadyOver", 3000, 0, 15, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunCountDown, EndsTheRunBelowOneTickAndNeverWraps) {
  RunState state;
  state.RunTicks = 2;
  EXPECT_FALSE(CountRunDown(state));
  EXPECT_EQ(state.RunTicks, 1);
  EXPECT_TRUE(CountRunDown(state));
  EXPECT_EQ(state.RunTicks, 0);
  state.RunTicks = INT32_MIN;
  EXPECT_TRUE(CountRunDown(state));
  EXPECT_EQ(state.RunTicks, INT32_MIN);
}

TEST(Progress, IsTheTicksTheRunHasUsed) {
  RunState state;
  state.RunTicks = 900;
  EXPECT_EQ(ProgressPosition(state, 1000), 100);
  state.RunTicks = -5;
  EXPECT_EQ(ProgressPosition(state, INT32_MAX), INT32_MAX) << "held inside the 32-bit range";
}

struct StatusCase {
  friend void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::int32_t runTicks;
  std::vector<std::string> ticksLeft;  // slots 1 to 16
  std::string line;
};

class StatusLineShows : public testing::TestWithParam<StatusCase> {};

TEST_P(StatusLineShows, TheRunsSecondsAndEverySlotsWithTicks) {
  RunState state = RunOf(GetParam().ticksLeft);
  state.ProgramCount = 0;  // the line looks at all sixteen slots, whatever the count
  state.RunTicks = GetParam().runTicks;
  EXPECT_EQ(StatusLine(state), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatusLineShows,
    testing::Values(StatusCase{"TwoPrograms", 1497, {"152", "153"}, "299 :: 30  31  "},
                    StatusCase{"NoSlotWithTicks", 1000, {}, "200 :: "},
                    StatusCase{"EmptySlotsSkipped", 5, {"", "50", "", "12"}, "1 :: 10  2  "},
                    StatusCase{"SixteenthSlotShown",
                               0,
                               {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "5"},
                               "0 :: 1  "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LaunchBuffer, HoldsTheCommandOnlyWhenItFitsWhole) {
  RunState state;
  state.ProgramSlots[1].LaunchCommand = std::string(255, 'a');
  EXPECT_TRUE(CopyLaunchCommand(state, 1));
  EXPECT_EQ(std::string(state.LaunchBuffer.data()), std::string(255, 'a'));
  for (const std::string& command : {std::string(256, 'b'), std::string("xterm\0 -e rm", 12)}) {
    state.ProgramSlots[1].LaunchCommand = command;
    EXPECT_FALSE(CopyLaunchCommand(state, 1));
    EXPECT_EQ(std::string(state.LaunchBuffer.data()), "") << "nothing of it, nor of the command before";
  }
}

struct SweepCase {
  friend void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  int x, y, dx, dy;
  int moveX, moveY;  // the move sent
  int afterX, afterY;
};

class PadSweep : public testing::TestWithParam<SweepCase> {};

TEST_P(PadSweep, TurnsAtTheEdgesOfAPadOf89By97) {
  const SweepCase& c = GetParam();
  RunState state;
  state.MouseX = c.x;
  state.MouseY = c.y;
  state.MouseDX = c.dx;
  state.MouseDY = c.dy;
  state.MouseOverPad = true;
  const PointerStep step = SweepPad(state, 89, 97);
  EXPECT_EQ(step.dx, c.moveX);
  EXPECT_EQ(step.dy, c.moveY);
  EXPECT_EQ(state.MouseX, c.afterX);
  EXPECT_EQ(state.MouseY, c.afterY);
  EXPECT_EQ(state.MouseDX, c.moveX) << "the step keeps its turn";
  EXPECT_EQ(state.MouseDY, c.moveY);
  EXPECT_FALSE(state.MouseOverPad);
}

INSTANTIATE_TEST_SUITE_P(Cases, PadSweep,
                         testing::Values(SweepCase{"Inside", 40, 40, 4, -4, 4, -4, 44, 36},
                                         SweepCase{"RightEdge", 84, 40, 4, -4, -4, -4, 88, 36},
                                         SweepCase{"RightEdgeExactlyStays", 81, 40, 4, -4, 4, -4, 85, 36},
                                         SweepCase{"LeftEdge", 5, 40, -4, -4, 4, -4, 1, 36},
                                         SweepCase{"BottomEdge", 40, 92, 4, 4, 4, -4, 44, 96},
                                         SweepCase{"TopEdge", 40, 5, 4, -4, 4, 4, 44, 1},
                                         SweepCase{"Corner", 84, 92, 4, 4, -4, -4, 88, 96}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
