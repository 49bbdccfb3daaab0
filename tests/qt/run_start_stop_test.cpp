#include "file_bytes.h"
#include "form_fixture.h"

#include <QKeyEvent>

namespace {

using Lines = std::vector<std::string>;

class RunStartStop : public FormFixture {
 protected:
  void WriteList(const std::vector<std::string>& commands, const char* name = "programs.sps") {
    std::string out = std::to_string(commands.size()) + "\r\n";
    for (const auto& c : commands) out += c + "\r\nK\r\nENTER\r\ncmds\r\n" + c + ".exe\r\n";
    WriteBytes(workDir / name, out);
  }
  void QuickStart() { Fire(form->N12->OnClick, form->N12.get()); }
  void Stop() { Fire(form->N15->OnClick, form->N15.get()); }
  std::vector<std::string> Launches() const {
    std::vector<std::string> out;
    for (const auto& c : desk.calls) {
      if (c.starts_with("launch ")) out.push_back(c.substr(7));
    }
    return out;
  }
};

TEST_F(RunStartStop, QuickStartWithTheSettingsOfProgramStart) {
  WriteList({"one", "two"});
  random.numbers = {50, 150};
  QuickStart();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(form->RunTicks, 100000);
  EXPECT_EQ(form->ProgressBar1->Max(), 100000);
  EXPECT_EQ(form->SwitchDelayMs, 3000);
  EXPECT_TRUE(form->Panel2->Visible());
  EXPECT_EQ(cp1251::ToUtf8(form->Label2->Caption()), "Отчет");
  EXPECT_FALSE(form->N6->Enabled());
  EXPECT_EQ(form->Label8->Caption(), "-00:00:00");
  EXPECT_EQ(form->Label7->Caption(), "");
  EXPECT_EQ(MemoLines(), Lines{"Старт 00:00:00"});
  EXPECT_EQ(form->ProgramCount, 2);
  EXPECT_EQ(form->ProgramSlots[1].LaunchCommand, "one");
  EXPECT_EQ(form->ProgramSlots[1].AllowedKeys, "K");
  EXPECT_EQ(form->ProgramSlots[1].ExtraKeys, "ENTER");
  EXPECT_EQ(form->ProgramSlots[1].AllowedCommands, "cmds");
  EXPECT_EQ(form->ProgramSlots[1].ImageName, "one.exe");
  EXPECT_EQ(form->ProgramSlots[1].TicksLeft, "150") << "lives drawn in slot order";
  EXPECT_EQ(form->ProgramSlots[1].TicksStart, "150");
  EXPECT_EQ(form->ProgramSlots[2].TicksLeft, "250");
  EXPECT_TRUE(form->RunActive);
  EXPECT_TRUE(form->Timer1->Enabled());
  EXPECT_TRUE(Launches().empty()) << "the first tick launches";
}

struct MinutesCase {
  friend void PrintTo(const MinutesCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  const char* minutes;
  int delay;
  std::int32_t runTicks;
  std::int32_t switchDelayMs;
};

class StartWithParameters : public RunStartStop, public testing::WithParamInterface<MinutesCase> {};

TEST_P(StartWithParameters, TurnsMinutesAndSecondsIntoTicksAndMilliseconds) {
  WriteList({"one"});
  form->MaskEdit1->SetText(GetParam().minutes);
  form->TrackBar1->SetPosition(GetParam().delay);
  Fire(form->Button6->OnClick, form->Button6.get());
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(form->RunTicks, GetParam().runTicks);
  EXPECT_EQ(form->ProgressBar1->Max(), GetParam().runTicks);
  EXPECT_EQ(form->SwitchDelayMs, GetParam().switchDelayMs);
  EXPECT_TRUE(form->RunActive);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartWithParameters,
                         testing::Values(MinutesCase{"TenMinutesNoDelay", "10", 0, 3000, 0},
                                         MinutesCase{"LeadingBlank", " 5", 3, 1500, 3000},
                                         MinutesCase{"LongestDelay", "1", 25, 300, 25000},
                                         MinutesCase{"ZeroMinutes", "0", 3, 0, 3000},
                                         MinutesCase{"Hexadecimal", "$A", 3, 3000, 3000},
                                         MinutesCase{"LongestRun", "7158278", 3, 2147483400, 3000}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
  friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  const char* minutes;
  const char* message;
  std::int32_t runTicks;
};

class StartRefuses : public RunStartStop, public testing::WithParamInterface<RefusedCase> {};

TEST_P(StartRefuses, WithItsMessageAndNoRun) {
  WriteList({"one"});
  form->Panel3->Show();
  form->RunTicks = 77;
  form->MaskEdit1->SetText(GetParam().minutes);
  form->TrackBar1->SetPosition(7);
  Fire(form->Button6->OnClick, form->Button6.get());
  EXPECT_EQ(BoxTexts(), Lines{GetParam().message});
  EXPECT_EQ(form->RunTicks, GetParam().runTicks);
  EXPECT_TRUE(form->Panel3->Visible()) << "left on screen for a correction";
  EXPECT_EQ(form->Label8->Caption(), "-00:00:00");
  EXPECT_FALSE(form->N6->Enabled());
  EXPECT_EQ(form->SwitchDelayMs, 7000);
  EXPECT_FALSE(form->RunActive);
  EXPECT_FALSE(form->Timer1->Enabled());
  EXPECT_TRUE(MemoLines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartRefuses,
    testing::Values(RefusedCase{"TrailingBlank", "5 ", "'5 ' is not a valid integer value.", 77},
                    RefusedCase{"OneBlank", " ", "' ' is not a valid integer value.", 77},
                    RefusedCase{"Letters", "ten", "'ten' is not a valid integer value.", 77},
                    RefusedCase{"Negative", "-1", "TProgressBar property out of range.", -300},
                    RefusedCase{"BeyondTheLongestRun", "7158279",
                                "A run of 7158279 minutes is too long: at most 7158278 minutes.", 77}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunStartStop, ZeroMinutesRunEndsInItsFirstTickLeavingTheProgramsOpen) {
  WriteList({"one"});
  form->MaskEdit1->SetText("0");
  Fire(form->Button6->OnClick, form->Button6.get());
  Fire(form->Timer1->OnTimer, form->Timer1.get());
  EXPECT_EQ(MemoLines(), (Lines{"Старт 00:00:00", "Запуск one 00:00:00", "Окончание работы 00:00:00"}));
  EXPECT_FALSE(form->RunActive);
  EXPECT_EQ(desk.ProcessesNamed("one").size(), 1u);
}

TEST_F(RunStartStop, WithoutTheListOnlyTheStartLine) {
  form->ProgramCount = 3;
  QuickStart();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(MemoLines(), Lines{"Старт 00:00:00"});
  EXPECT_EQ(form->Label8->Caption(), "-00:00:00");
  EXPECT_EQ(form->ProgramCount, 3) << "keeps its value";
  for (int i = 1; i <= 16; ++i) EXPECT_TRUE(form->ProgramSlots[i].TicksLeft.empty());
  EXPECT_FALSE(form->RunActive);
}

TEST_F(RunStartStop, EmptyListStartsNoRun) {
  WriteBytes(workDir / "programs.sps", "");
  QuickStart();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(form->ProgramCount, 0);
  EXPECT_FALSE(form->RunActive);
  EXPECT_FALSE(form->Timer1->Enabled());
}

TEST_F(RunStartStop, ListFailureLeavesNoRunAndACountWithinTheTable) {
  WriteBytes(workDir / "programs.sps", "many\r\n");
  form->ProgramCount = 5;
  QuickStart();
  EXPECT_EQ(BoxTexts(), Lines{"Invalid numeric input."});
  EXPECT_EQ(form->ProgramCount, 0);
  EXPECT_FALSE(form->RunActive);
  EXPECT_FALSE(form->Timer1->Enabled());
}

TEST_F(RunStartStop, ShortListGivesEmptyTextsAndStillRuns) {
  WriteBytes(workDir / "Programs.sps", "2\r\none\r\n");
  QuickStart();
  EXPECT_EQ(form->ProgramCount, 2);
  EXPECT_EQ(form->ProgramSlots[2].LaunchCommand, "");
  EXPECT_FALSE(form->ProgramSlots[2].TicksLeft.empty());
  EXPECT_TRUE(form->RunActive);
}

TEST_F(RunStartStop, OnlyTheFirstSixteenOfALongerListRun) {
  std::vector<std::string> commands;
  for (int i = 1; i <= 20; ++i) commands.push_back("p" + std::to_string(i));
  WriteList(commands);
  QuickStart();
  EXPECT_EQ(form->ProgramCount, 16);
  EXPECT_EQ(form->ProgramSlots[16].LaunchCommand, "p16");
}

TEST_F(RunStartStop, NewStartStopsTheEarlierRunAndReadsTheListAnew) {
  WriteList({"a", "b", "c", "d", "e"});
  QuickStart();
  for (int i = 1; i <= 5; ++i) form->SlotHandles[i] = 100 + i;
  WriteList({"x", "y", "z"});
  desk.calls.clear();
  QuickStart();
  std::vector<std::string> stop;
  for (const auto& c : desk.calls) {
    if (c.starts_with("close ") || c.starts_with("snapshot")) stop.push_back(c);
  }
  EXPECT_EQ(stop, (Lines{"snapshot 1", "close 101", "snapshot 2", "close 102", "snapshot 3", "close 103",
                         "snapshot 4", "close 104", "snapshot 5", "close 105"}))
      << "each slot killed, then asked to close";
  EXPECT_EQ(form->ProgramCount, 3);
  EXPECT_TRUE(form->ProgramSlots[4].LaunchCommand.empty());
  EXPECT_TRUE(form->ProgramSlots[5].TicksLeft.empty());
  EXPECT_EQ(MemoLines(), (Lines{"Старт 00:00:00", "Старт 00:00:00"}));
}

TEST_F(RunStartStop, EnterInTheMinutesFieldStartsOtherKeysDoNot) {
  WriteList({"one"});
  QKeyEvent other(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5");
  QApplication::sendEvent(QtWidget(*form->MaskEdit1), &other);
  EXPECT_FALSE(form->RunActive);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(QtWidget(*form->MaskEdit1), &enter);
  EXPECT_TRUE(form->RunActive);
  EXPECT_EQ(form->RunTicks, 1500);
}

TEST_F(RunStartStop, StartWithParametersOnlyShowsThePanel) {
  form->Show();
  Fire(form->N11->OnClick, form->N11.get());
  EXPECT_TRUE(form->Panel3->Visible());
  EXPECT_FALSE(form->RunActive);
  EXPECT_TRUE(MemoLines().empty());
}

TEST_F(RunStartStop, QuickStartUsesWhatTheParametersStillHold) {
  WriteList({"one"});
  form->MaskEdit1->SetText("2");
  form->TrackBar1->SetPosition(1);
  Fire(form->Button6->OnClick, form->Button6.get());
  QuickStart();
  EXPECT_EQ(form->RunTicks, 600);
  EXPECT_EQ(form->SwitchDelayMs, 1000);
}

TEST_F(RunStartStop, StopKillsEachSlotThenAsksItToCloseAndWritesNoLine) {
  desk.processes = {{4, "System"}, {10, "a.exe"}, {11, "a.exe"}, {12, "b.exe"}};
  form->ProgramCount = 3;
  form->ProgramSlots[1].ImageName = "a.exe";
  form->ProgramSlots[2].ImageName = "a.exe";
  form->ProgramSlots[3].ImageName = "b.exe";
  for (int i = 1; i <= 3; ++i) form->SlotHandles[i] = 200 + i;
  form->RunActive = true;
  form->Timer1->SetEnabled(true);
  form->Label8->SetCaption("-10:00:00");
  form->Memo1->AddLine("last line");
  Stop();
  EXPECT_FALSE(form->RunActive);
  EXPECT_FALSE(form->Timer1->Enabled());
  EXPECT_EQ(desk.processes.size(), 1u) << "one process of the name for each slot";
  EXPECT_EQ(CallsWithout({"snapshot", "closehandle", "open", "exitcode", "time"}),
            (Lines{"terminate 10 259", "close 201", "end 201", "terminate 11 259", "close 202", "end 202",
                   "terminate 12 259", "close 203", "end 203"}))
      << "each slot killed, asked to close, then what its launch left ended";
  EXPECT_EQ(form->Label8->Caption(), "-10:00:00-00:00:00");
  EXPECT_EQ(MemoLines(), Lines{"last line"});
}

// One image in two slots: each slot's kill takes its own program first,
// where the walk alone would take the second program for both; and what is
// none of the runs' is passed over.
TEST_F(RunStartStop, EachSlotOfASharedImageKillsItsOwnProgramAndNoOneElses) {
  WriteBytes(workDir / "programs.sps", "2\r\nsame.exe\r\nK\r\n\r\n\r\nsame.exe\r\nsame.exe\r\nK\r\n\r\n\r\nsame.exe\r\n");
  desk.processes = {{10, "same.exe"}};
  desk.unclaimedProcesses = {10};  // the operator's, from before the run
  random.numbers = {50, 150};
  QuickStart();
  EXPECT_EQ(desk.runsBegun, 1) << "the run began for the desktop";
  form->SwitchDelayMs = 0;
  Fire(form->Timer1->OnTimer, form->Timer1.get());
  ASSERT_EQ(form->SlotHandles[1], 1001u);
  ASSERT_EQ(form->SlotHandles[2], 1002u);
  desk.calls.clear();
  Stop();
  EXPECT_EQ(CallsWithout({"snapshot", "closehandle", "open", "exitcode", "time"}),
            (Lines{"terminate 1001 259", "close 1001", "end 1001", "terminate 1002 259", "close 1002", "end 1002"}));
  EXPECT_EQ(desk.ProcessesNamed("same.exe"), std::vector<std::uint32_t>{10}) << "the operator's program lives on";
}

TEST_F(RunStartStop, StopBeforeAnyRunTouchesNoProcess) {
  Stop();
  EXPECT_EQ(CallsWithout({"time"}), Lines{});
  EXPECT_EQ(form->Label8->Caption(), "-00:00:00");
}

TEST_F(RunStartStop, StopAfterTheRunEndedAddsAThirdTime) {
  form->Label8->SetCaption("-10:00:00-10:05:00");
  Stop();
  EXPECT_EQ(form->Label8->Caption(), "-10:00:00-10:05:00-00:00:00");
}

TEST_F(RunStartStop, ServiceStaysGreyUntilTheTextPanelIsClosed) {
  WriteList({"one"});
  QuickStart();
  Stop();
  EXPECT_FALSE(form->N6->Enabled());
  form->Button2->Click();
  EXPECT_TRUE(form->N6->Enabled());
  QuickStart();
  EXPECT_TRUE(form->Panel2->Visible());
  EXPECT_EQ(MemoLines().size(), 2u) << "earlier lines are still there";
}

}  // namespace
