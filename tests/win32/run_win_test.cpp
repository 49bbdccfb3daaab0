// Runs of the window on Win32 under Wine with real programs: a quick start
// launches the list, its keys reach the program launched last, and
// "Остановка", closing the window or the stop chord kill every program by
// its name; the report has exactly the run's lines.
#include "win_run_fixture.h"

namespace {

using Lines = std::vector<std::string>;

TEST_F(WinRun, QuickStartLaunchesTypesAndOstanovkaKillsEveryProgram) {
  Open();
  ASSERT_TRUE(QuickStartUntilKeysArrive()) << "both programs run and the list's keys reach the last";
  EXPECT_TRUE(form->RunActive);
  Screenshot("win-run.png");
  Screenshot("win-run-window.png", window);

  Focus();
  Keys("alt+Cyrillic_o");  // Остановка on the menu bar
  EXPECT_FALSE(form->RunActive);
  EXPECT_TRUE(PumpUntil([&] { return AllGone(); }, 10000)) << "both programs are killed by name";
  EXPECT_TRUE(form->Panel2->Visible()) << "the report stays on screen";
  EXPECT_EQ(ReportLines(), StartLines());

  Keys("alt+Cyrillic_ef Cyrillic_es");  // Файл, then Сохранить отчет
  EXPECT_EQ(boxes, Lines{"Отчет сохранен"});
  std::string saved;
  for (const auto& line : StartLines()) saved += cp1251::FromUtf8(line) + "\r\n";
  EXPECT_EQ(ReadBytes(workDir / "log.txx"), saved) << "code page 1251, CR LF";
}

// Each way of closing the window ends the run and kills its programs; the
// report keeps the run's lines and nothing more.
struct Closing {
  friend void PrintTo(const Closing& c, std::ostream* os) { *os << c.name; }
  const char* name;
  const char* keys;
};

class WinRunClosed : public WinRun, public testing::WithParamInterface<Closing> {};

TEST_P(WinRunClosed, EndsTheRunAndKillsEveryProgram) {
  Open();
  ASSERT_TRUE(QuickStartUntilKeysArrive());
  Focus();
  Keys(GetParam().keys);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(Win32Window(*form)); }, 5000)) << "the window is closed";
  EXPECT_TRUE(PumpUntil([&] { return AllGone(); }, 10000)) << "both programs are killed by name";
  EXPECT_EQ(ReportLines(), StartLines());
  MSG quit{};
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "the message loop is told to end";
}

INSTANTIATE_TEST_SUITE_P(Ways, WinRunClosed,
                         testing::Values(Closing{"ExitOnTheMenuBar", "alt+Cyrillic_ve"},
                                         Closing{"ExitUnderFile", "alt+Cyrillic_ef Cyrillic_ve"},
                                         Closing{"SystemCloseAltF4", "alt+F4"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Ctrl+Shift+Pause stops the run as "Остановка" does, whichever Wine window
// has the keyboard (Wine gives hot keys only then), and the journal says
// who stopped it.
struct ChordFocus {
  friend void PrintTo(const ChordFocus& c, std::ostream* os) { *os << c.name; }
  const char* name;
  bool onTheWindow;  // else on the program launched last
};

class WinStopChord : public WinRun, public testing::WithParamInterface<ChordFocus> {};

TEST_P(WinStopChord, StopsTheRunAndKillsEveryProgram) {
  RunOptions options;
  options.journal = (workDir / "journal.jsonl").string();
  Open(options);
  ASSERT_TRUE(QuickStartUntilKeysArrive());
  if (GetParam().onTheWindow) Focus();
  Keys("ctrl+shift+Pause");
  EXPECT_TRUE(PumpUntil([&] { return !form->RunActive; }, 10000)) << "the run is stopped";
  EXPECT_TRUE(PumpUntil([&] { return AllGone(); }, 10000)) << "both programs are killed by name";
  EXPECT_TRUE(IsWindowVisible(Win32Window(*form))) << "the window stays";
  EXPECT_EQ(ReportLines(), StartLines());
  const std::string journal = ReadBytes(workDir / "journal.jsonl");
  EXPECT_NE(journal.find(R"("event":"stop","by":"stop key")"), std::string::npos) << journal;
  EXPECT_EQ(journal.find(R"("grabbed":false)"), std::string::npos) << "the chord was taken: " << journal;
}

INSTANTIATE_TEST_SUITE_P(Focus, WinStopChord,
                         testing::Values(ChordFocus{"OnTheProgramLaunchedLast", false},
                                         ChordFocus{"OnTheSimulatorsWindow", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
