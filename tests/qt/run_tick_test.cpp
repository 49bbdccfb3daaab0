#include "form_fixture.h"
#include "platform/text/int_text.h"

#include <QElapsedTimer>

namespace {

using Calls = std::vector<std::string>;
using Lines = std::vector<std::string>;

class RunTickTest : public FormFixture {
 protected:
  // A run of the given programs, each with its TicksLeft and TicksStart.
  void Program(int slot, const std::string& command, const std::string& left, const std::string& start) {
    auto& s = form->ProgramSlots[slot];
    s.LaunchCommand = command;
    s.ImageName = command + ".exe";
    s.AllowedKeys = "K" + std::to_string(slot);
    s.TicksLeft = left;
    s.TicksStart = start;
    form->ProgramCount = std::max(form->ProgramCount, slot);
  }
  void Tick() { Fire(form->Timer1->OnTimer, form->Timer1.get()); }
  // Where a call stands in the log; past the end when it is not there.
  std::size_t CallIndex(const std::string& call) const {
    return static_cast<std::size_t>(std::find(desk.calls.begin(), desk.calls.end(), call) - desk.calls.begin());
  }

  void SetUp() override {
    form->RunActive = true;
    form->RunTicks = 1000;
    form->KeyPool = "";
  }
};

TEST_F(RunTickTest, DueProgramIsStoppedThenLaunchedInOneTick) {
  Program(1, "calc", "0", "150");
  form->SlotHandles[1] = 555;
  desk.processes = {{4, "System"}, {77, "calc.exe"}};
  random.numbers = {50};  // the new life: 150
  Tick();

  // The orders that the design fixes: the close request before the kill,
  // and the launch before its pause.
  EXPECT_LT(CallIndex("close 555"), CallIndex("terminate 77 259"));
  EXPECT_LT(CallIndex("terminate 77 259"), desk.calls.size());
  EXPECT_LT(CallIndex("launch calc"), CallIndex("pause 3000"));
  EXPECT_LT(CallIndex("pause 3000"), desk.calls.size());
  EXPECT_TRUE(desk.ProcessesNamed("calc.exe").empty()) << "the old program was killed";
  EXPECT_EQ(MemoLines(), (Lines{"Остановка calc 00:00:00", "Запуск calc 00:00:00"}));
  EXPECT_EQ(form->ProgramSlots[1].TicksLeft, "149");
  EXPECT_EQ(form->ProgramSlots[1].TicksStart, "150");
  EXPECT_EQ(form->SlotHandles[1], 1001u);
  EXPECT_EQ(form->KeyPool, "K1") << "the pool of the program just launched";
  EXPECT_TRUE(form->Timer1->Enabled());
}

TEST_F(RunTickTest, GraceRuleReachesSlotsAfterTheStoppedOne) {
  // Slot 1 due, slot 2 at 7: slot 2 is raised to 17, then counted down.
  Program(1, "a", "0", "100");
  Program(2, "b", "7", "120");
  // Slot 3 due after the stopped slot 1 is raised to 10, and not stopped.
  Program(3, "c", "0", "100");
  Tick();
  EXPECT_EQ(form->ProgramSlots[2].TicksLeft, "16");
  EXPECT_EQ(form->ProgramSlots[2].TicksStart, "120") << "the raise leaves TicksStart alone";
  EXPECT_EQ(form->ProgramSlots[3].TicksLeft, "9");
  EXPECT_EQ(MemoLines(), (Lines{"Остановка a 00:00:00", "Запуск a 00:00:00"}));
}

TEST_F(RunTickTest, GraceRuleReachesSlotsBeforeTheStoppedOne) {
  // Slot 1 at 7 is counted down to 6, then raised to 16 when slot 2 stops.
  Program(1, "a", "7", "120");
  Program(2, "b", "0", "100");
  Tick();
  EXPECT_EQ(form->ProgramSlots[1].TicksLeft, "16");
  EXPECT_EQ(form->ProgramSlots[2].TicksLeft, "99");
  EXPECT_EQ(MemoLines(), (Lines{"Остановка b 00:00:00", "Запуск b 00:00:00"}));
}

TEST_F(RunTickTest, FailedLaunchIsStoredAndTheRunGoesOn) {
  Program(1, "missing", "120", "120");
  desk.launchFailure = 2;
  Tick();
  EXPECT_EQ(form->SlotHandles[1], 2u);
  EXPECT_EQ(MemoLines(), (Lines{"Запуск missing 00:00:00"}));
  EXPECT_EQ(form->ProgramSlots[1].TicksLeft, "119");
  EXPECT_TRUE(form->Timer1->Enabled());
}

TEST_F(RunTickTest, FreshProgramsLaunchInSlotOrderWithAPauseEach) {
  Program(1, "one", "120", "120");
  Program(2, "two", "130", "130");
  form->SwitchDelayMs = 0;
  Tick();
  EXPECT_EQ(CallsWithout({"key", "random"}),
            (Calls{"time", "launch one", "pause 0", "time", "launch two", "pause 0"}));
  EXPECT_EQ(form->KeyPool, "K2") << "the pool of the last slot";
  EXPECT_EQ(form->ProgramSlots[1].TicksLeft, "119");
  EXPECT_EQ(form->ProgramSlots[2].TicksLeft, "129");
}

// The payment's arithmetic is table-tested in tick_rules_test; here the
// tick pays for each launch's pause, then for itself.
TEST_F(RunTickTest, RunClockPaysForEachPauseThenForTheTick) {
  Program(1, "one", "120", "120");
  Program(2, "two", "120", "120");
  form->SwitchDelayMs = 2500;
  Tick();
  EXPECT_EQ(form->RunTicks, 1000 - 10 - 10 - 1);
}

TEST_F(RunTickTest, RunClockNeverBelowZeroBeforeTheTickItself) {
  Program(1, "one", "120", "120");
  form->RunTicks = 10;
  Tick();
  EXPECT_EQ(form->RunTicks, -1);
}

TEST_F(RunTickTest, LaunchThatUsesUpTheRunEndsItInTheSameTick) {
  Program(1, "one", "120", "120");
  form->RunTicks = 10;
  form->Label8->SetCaption("-00:00:00");
  Tick();
  EXPECT_EQ(MemoLines(), (Lines{"Запуск one 00:00:00", "Окончание работы 00:00:00"}));
  EXPECT_FALSE(form->RunActive);
  EXPECT_FALSE(form->Timer1->Enabled());
  EXPECT_EQ(cp1251::ToUtf8(form->Label7->Caption()), " РАБОТА ЗАКОНЧЕНА");
  EXPECT_EQ(form->Label8->Caption(), "-00:00:00-00:00:00");
}

TEST_F(RunTickTest, LastTickStillWorksThenLeavesTheProgramsOpen) {
  Program(1, "one", "0", "100");
  form->RunTicks = 1;
  form->KeyPool = "";
  form->MouseOverPad = true;
  desk.processes = {{4, "System"}, {1, "other"}};
  Tick();
  EXPECT_EQ(MemoLines(), (Lines{"Остановка one 00:00:00", "Запуск one 00:00:00", "Окончание работы 00:00:00"}));
  EXPECT_EQ(desk.ProcessesNamed("one").size(), 1u) << "the relaunched program stays open";
  EXPECT_FALSE(form->Timer1->Enabled());
  EXPECT_TRUE(std::any_of(desk.calls.begin(), desk.calls.end(), [](auto& c) { return c.starts_with("pointer"); }));
}

TEST_F(RunTickTest, StatusLineShowsSecondsOfTheRunAndOfEveryProgram) {
  Program(1, "one", "153", "200");
  Program(2, "two", "154", "200");
  form->RunTicks = 1498;
  Tick();
  EXPECT_EQ(form->Label7->Caption(), "299 :: 30  31  ");
}

TEST_F(RunTickTest, StatusLineListsEverySlotOfTheSixteen) {
  form->ProgramSlots[9].TicksLeft = "50";
  Tick();
  EXPECT_EQ(form->Label7->Caption(), "200 :: 10  ") << "slots above the count are shown, not counted down";
  EXPECT_EQ(form->ProgramSlots[9].TicksLeft, "50");

  form->ProgramSlots[9].TicksLeft = "";
  Tick();
  EXPECT_EQ(form->Label7->Caption(), "200 :: ");
}

TEST_F(RunTickTest, ProgressFollowsTheRunClock) {
  form->ProgressBar1->SetMax(1000);
  form->RunTicks = 900;
  Tick();
  EXPECT_EQ(form->ProgressBar1->Position(), 101);
}

TEST_F(RunTickTest, PressesAndReleasesOneRandomKey) {
  form->KeyPool = "QWE";
  random.numbers = {1};
  Tick();
  EXPECT_EQ(CallsWithout({"time", "random"}), (Calls{"key 0x57 down", "key 0x57 up"}));
}

TEST_F(RunTickTest, AKeyTheSimulatorsOwnWindowWouldTakeIsDrawnButNotPressed) {
  form->KeyPool = "QWE";
  random.numbers = {1, 2};
  desk.keyTarget.ownWindow = true;
  Tick();
  EXPECT_EQ(CallsWithout({"time"}), (Calls{"random 3"})) << "drawn, so a replay stays in step, and withheld";
  desk.keyTarget.ownWindow = false;
  desk.calls.clear();
  Tick();
  EXPECT_EQ(CallsWithout({"time", "random"}), (Calls{"key 0x45 down", "key 0x45 up"}));
}

// The sweep's arithmetic is table-tested in tick_rules_test; here the tick
// sweeps over the pad's own size and sends the move.
TEST_F(RunTickTest, PointerOnThePadTurnsAtItsEdge) {
  ASSERT_EQ(form->Panel4->Width(), 89);
  ASSERT_EQ(form->Panel4->Height(), 97);
  form->Panel4MouseMove(form->Panel4.get(), {}, 84, 40);
  form->MouseDX = 4;
  form->MouseDY = -4;
  Tick();
  EXPECT_EQ(CallsWithout({"time", "random", "key"}), Calls{"pointer -4 -4"});
  EXPECT_EQ(form->MouseX, 88);
  EXPECT_EQ(form->MouseY, 36);
  EXPECT_FALSE(form->MouseOverPad);
}

TEST_F(RunTickTest, TheKeyAndThePointerStepGoToTheSystemTogether) {
  form->KeyPool = "QWE";
  random.numbers = {1};
  form->Panel4MouseMove(form->Panel4.get(), {}, 40, 40);
  form->MouseDX = 4;
  form->MouseDY = -4;
  Tick();
  EXPECT_EQ(desk.heldInput, (std::vector<Calls>{{"key 0x57 down", "key 0x57 up", "pointer 4 -4"}}));
  EXPECT_FALSE(desk.holding) << "sent before the tick ends";
}

TEST_F(RunTickTest, NoMoveOverThePadNoSweep) {
  form->MouseOverPad = false;
  Tick();
  EXPECT_EQ(CallsWithout({"time", "random", "key"}), Calls{});
}

TEST_F(RunTickTest, TicksLeftThatIsNoNumberHaltsTheRun) {
  Program(1, "one", "50", "100");
  form->ProgramCount = 2;  // slot 2 is empty
  form->Timer1->SetEnabled(true);
  Tick();
  EXPECT_EQ(BoxTexts(), (Lines{"'' is not a valid integer value."}));
  EXPECT_EQ(boxes.at(0).icon, MessageBoxRequest::Icon::Stop);
  EXPECT_EQ(boxes.at(0).caption, "Tessarin");
  EXPECT_FALSE(form->Timer1->Enabled()) << "no further tick comes";
  EXPECT_TRUE(form->RunActive);
  EXPECT_EQ(form->ProgramSlots[1].TicksLeft, "49");
}

TEST_F(RunTickTest, CommandThatWouldBeCutIsNotLaunchedAsAnotherName) {
  for (const std::string& command : {std::string(300, 'a'), std::string("xterm\0 -e rm", 13)}) {
    Program(1, command, "120", "120");
    desk.calls.clear();
    Tick();
    EXPECT_EQ(form->SlotHandles[1], 2u);
    EXPECT_EQ(CallsWithout({"time", "random", "key", "pause"}), Calls{});
  }
  EXPECT_EQ(MemoLines().size(), 2u) << "the launch lines are written all the same";
}

TEST_F(RunTickTest, CommandOfTwoHundredFiftyFiveBytesFitsTheBuffer) {
  Program(1, std::string(255, 'a'), "120", "120");
  Tick();
  EXPECT_EQ(CallsWithout({"time", "random", "key", "pause"}), Calls{"launch " + std::string(255, 'a')});
}

TEST_F(RunTickTest, TheTimerDrivesTheTicks) {
  Program(1, "one", "120", "120");
  form->SwitchDelayMs = 0;
  form->Timer1->SetEnabled(true);
  QElapsedTimer clock;
  clock.start();
  while (form->ProgramSlots[1].TicksLeft != "118" && clock.elapsed() < 5000) QApplication::processEvents();
  EXPECT_EQ(form->ProgramSlots[1].TicksLeft, "118");
  EXPECT_TRUE(form->Timer1->Enabled());
}

}  // namespace
