// Nothing a run started outlives it, however the run ends, and the journal
// says truly how each life ended: the real program on an X server of each
// test's own, with programs of ours and programs we did not write (xterm,
// twm), all copied under names of this test run's own.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "file_bytes.h"
#include "json_numbers.h"
#include "proc_scan.h"
#include "scripted_app.h"
#include "wait_for.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Seeds whose first lives are short: one program lives 100 ticks; two live
// 101 and 106.
constexpr const char* kShortLife = "742";
constexpr const char* kTwoShortLives = "475";

class RunEnd : public ScriptedAppTest {
 protected:
  void TearDown() override {
    for (const auto& name : names) {
      for (pid_t pid : LiveProcessesNamed(name)) kill(pid, SIGKILL);
      for (pid_t pid : LiveProcessesCalled(name.substr(0, 15))) kill(pid, SIGKILL);
    }
    unsetenv("XKEYLOG_PER_PROCESS");
    unsetenv("XKEYLOG_ON_CLOSE");
    ScriptedAppTest::TearDown();
  }

  // A copy of a program under a name of this run's own, remembered so that
  // the test can tell whether anything of it is left.
  std::string Own(const fs::path& program, const std::string& stem) {
    const std::string name = stem + "-" + run;
    fs::copy_file(program, work / name);
    names.push_back(name);
    return name;
  }
  std::string Script(const std::string& stem, const std::string& body) {
    const std::string name = stem + "-" + run;
    WriteBytes(work / name, "#!/bin/sh\n" + body);
    fs::permissions(work / name, fs::perms::owner_all);
    names.push_back(name);
    return name;
  }
  // What of the run is still there: a process of one of its names (a
  // script's by its short name), or the program itself (its guardian too).
  std::vector<std::string> Left() {
    std::vector<std::string> left;
    for (const auto& name : names) {
      if (!LiveProcessesNamed(name).empty() || !LiveProcessesCalled(name.substr(0, 15)).empty()) left.push_back(name);
    }
    if (!LiveProcessesNamed(exe.filename().string()).empty()) left.push_back(exe.filename().string());
    return left;
  }
  bool NothingLeft(int milliseconds = 5000) {
    return WaitFor([&] { return Left().empty(); }, milliseconds);
  }
  std::vector<QJsonObject> Journal() { return ReadProgramJournal(work / "J"); }
  // The journal's launches and exits, for a message.
  std::string Ends() {
    std::string out;
    for (const auto& e : Journal()) {
      const QString event = e["event"].toString();
      if (event == "launch" || event == "exit" || event == "stop") {
        out += QJsonDocument(e).toJson(QJsonDocument::Compact).toStdString() + "\n";
      }
    }
    return out;
  }
  bool Journaled(const char* event, int milliseconds) {
    return WaitFor([&] { return !EventsNamed(Journal(), event).empty(); }, milliseconds);
  }

  std::vector<std::string> names;
};

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += n + " ";
  return out;
}

// A program whose helper starts a session of its own, as a daemon does,
// and a window: the run's end, however it comes, ends both and the helper.
struct EndCase {
  const char* name;
  enum { StopKey, Signal, KillOfTheProgram } how;
  int status;  // the program's
};

class RunEnds : public RunEnd, public testing::WithParamInterface<EndCase> {};

TEST_P(RunEnds, LeaveNothingOfTheRunBehind) {
  const EndCase& c = GetParam();
  const std::string helper = Own("/bin/sleep", "helper");
  const std::string program = Own("/bin/sleep", "prog");
  const std::string starter = Script("daemon", "setsid '" + (work / helper).string() + "' 300 &\nexec '" +
                                                   (work / program).string() + "' 300\n");
  const std::string window = Own(XKEYLOG_EXE, "xkl");
  setenv("XKEYLOG_FILE", (work / "keys.log").c_str(), 1);
  WriteList({starter, window});
  auto app = Start({"--list", "L", "--minutes", "5", "--delay", "0", "--start", "--journal", "J", "--quit-at-end"});
  ASSERT_TRUE(WaitFor([&] { return !LiveProcessesNamed(helper).empty() && !LiveProcessesNamed(window).empty(); },
                      15000))
      << Err();
  ASSERT_NE(getsid(LiveProcessesNamed(helper).at(0)), getsid(LiveProcessesNamed(program).at(0)))
      << "the helper leads a session of its own";
  if (c.how == EndCase::StopKey) Keys("ctrl+shift+Pause");
  if (c.how == EndCase::Signal) app->Signal(SIGTERM);
  if (c.how == EndCase::KillOfTheProgram) app->Signal(SIGKILL);
  EXPECT_EQ(app->WaitExit(15000), c.status) << Err() << Ends();
  EXPECT_TRUE(NothingLeft()) << "left: " << Joined(Left());
}

// A slot's stop ends the helper of the life it stops, and only that one.
TEST_F(RunEnd, ALifesStopEndsItsHelperAndNoOther) {
  const std::string helper = Own("/bin/sleep", "helper");
  const std::string program = Own("/bin/sleep", "prog");
  const std::string starter = Script("daemon", "setsid '" + (work / helper).string() + "' 300 &\nexec '" +
                                                   (work / program).string() + "' 300\n");
  WriteList({starter});
  auto app = Start({"--list", "L", "--minutes", "1", "--delay", "0", "--seed", kShortLife, "--start", "--journal",
                    "J", "--quit-at-end"});
  ASSERT_TRUE(WaitFor([&] { return !LiveProcessesNamed(helper).empty(); }, 15000)) << Err();
  const pid_t first = LiveProcessesNamed(helper).at(0);
  ASSERT_TRUE(WaitFor([&] { return EventsNamed(Journal(), "launch").size() == 2; }, 30000)) << Err();
  EXPECT_TRUE(WaitFor([&] { return StateOf(first) == 0 || StateOf(first) == 'Z'; })) << "the stopped life's helper";
  EXPECT_TRUE(WaitFor([&] { return LiveProcessesNamed(helper).size() == 1; })) << "the new life's helper runs";
  Keys("ctrl+shift+Pause");
  EXPECT_EQ(app->WaitExit(15000), 0) << Err();
  EXPECT_TRUE(NothingLeft()) << "left: " << Joined(Left());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RunEnds,
    testing::Values(EndCase{"StopKeyAndQuitAtTheEnd", EndCase::StopKey, 0},
                    EndCase{"Signal", EndCase::Signal, 128 + SIGTERM},
                    // A kill it cannot see coming: the guardian it left behind ends its programs.
                    EndCase{"SigkillOfTheProgram", EndCase::KillOfTheProgram, 128 + SIGKILL}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// The X server dies under the run: the run is stopped without it, its
// programs end, a window's and a script's alike, its reports are written,
// and one line says what happened.
TEST_F(RunEnd, AServerThatDiesStopsTheRunEndsItsProgramsAndWritesItsReports) {
  const std::string program = Own("/bin/sleep", "prog");
  const std::string script = Script("script", "exec '" + (work / program).string() + "' 300\n");
  const std::string window = Own(XKEYLOG_EXE, "xkl");
  setenv("XKEYLOG_FILE", (work / "keys.log").c_str(), 1);
  WriteList({script, window});
  auto app = Start({"--list", "L", "--minutes", "5", "--delay", "0", "--start", "--journal", "J", "--report", "R",
                    "--junit", "run.xml", "--html", "run.html", "--quit-at-end"});
  ASSERT_TRUE(WaitFor([&] { return EventsNamed(Journal(), "launch").size() == 2 && !LiveProcessesNamed(program).empty(); },
                      15000))
      << Err();
  const std::string display = x.Display();
  x.Stop();
  EXPECT_EQ(app->WaitExit(15000), 1) << Err();
  EXPECT_EQ(Err(), exe.filename().string() + ": связь с дисплеем «" + display + "» потеряна\n")
      << "one line, and none of the window system's own";
  EXPECT_TRUE(NothingLeft()) << "left: " << Joined(Left());

  const auto journal = Journal();
  const auto stops = EventsNamed(journal, "stop");
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0]["by"], "display lost");
  ASSERT_EQ(EventsNamed(journal, "report").size(), 1u);
  EXPECT_EQ(EventsNamed(journal, "report")[0]["saved"], true);
  const auto report = ReportLines(work / "R");
  ASSERT_FALSE(report.empty());
  EXPECT_TRUE(report.front().starts_with("Старт "));
  EXPECT_NE(ReadBytes(work / "run.xml").find("\"display lost\""), std::string::npos)
      << "the JUnit XML says how the run ended";
  EXPECT_NE(ReadBytes(work / "run.html").find("потеряна связь с дисплеем"), std::string::npos);
}

// twm, with its own configuration, places each new window by hand and holds
// the server meanwhile: the program's window, which waits on the server, is
// blocked. A signal ends the run's programs all the same, from its own
// thread; the stop and the reports are made without the window, when it
// does not answer in time or a second signal comes first.
struct BlockedCase {
  const char* name;
  int sent;  // SIGTERMs, a second apart
  int withinSeconds;  // after the last signal
};

class SignalsToABlockedWindow : public RunEnd, public testing::WithParamInterface<BlockedCase> {};

TEST_P(SignalsToABlockedWindow, EndTheProgramsAndWriteTheReports) {
  const BlockedCase& c = GetParam();
  const std::string twm = Own("/usr/bin/twm", "twm");
  ChildProcess manager("/bin/sh", {"-c", "LC_ALL=C exec '" + (work / twm).string() + "' 2>/dev/null"}, work);
  ASSERT_TRUE(WaitFor([&] { return !LiveProcessesNamed(twm).empty(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // it has taken the screen
  const std::string logo = Own("/usr/bin/xlogo", "xlogo"), eyes = Own("/usr/bin/xeyes", "xeyes");
  WriteList({logo, eyes});
  auto app = Start({"--list", "L", "--minutes", "5", "--delay", "0", "--start", "--journal", "J", "--report", "R",
                    "--quit-at-end"});
  ASSERT_TRUE(WaitFor([&] { return !LiveProcessesNamed(logo).empty(); }, 15000)) << Err();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  for (int i = 0; i < c.sent; ++i) {
    if (i > 0) std::this_thread::sleep_for(std::chrono::seconds(1));
    app->Signal(SIGTERM);
  }
  const auto sent = Clock::now();
  EXPECT_EQ(app->WaitExit(15000), 128 + SIGTERM) << Err();
  EXPECT_LT(Clock::now() - sent, std::chrono::seconds(c.withinSeconds));
  std::vector<std::string> left = Left();
  std::erase(left, twm);
  EXPECT_TRUE(WaitFor([&] {
    left = Left();
    std::erase(left, twm);
    return left.empty();
  })) << "left: " << Joined(left);
  EXPECT_FALSE(LiveProcessesNamed(twm).empty()) << "the operator's window manager lives on";

  const auto journal = Journal();
  const auto stops = EventsNamed(journal, "stop");
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0]["by"], "signal");
  EXPECT_EQ(stops[0]["signal"], SIGTERM);
  ASSERT_EQ(EventsNamed(journal, "report").size(), 1u);
  EXPECT_EQ(EventsNamed(journal, "report")[0]["saved"], true);
  const auto report = ReportLines(work / "R");
  ASSERT_FALSE(report.empty());
  EXPECT_TRUE(report.front().starts_with("Старт "));
  EXPECT_GE(CountStarting(report, "Запуск "), EventsNamed(journal, "launch").size())
      << "a launch's line comes before the launch, which may not have come back";
}

INSTANTIATE_TEST_SUITE_P(Cases, SignalsToABlockedWindow,
                         testing::Values(BlockedCase{"OneSignal", 1, 9}, BlockedCase{"TwoSignals", 2, 3}),
                         [](const testing::TestParamInfo<BlockedCase>& info) { return std::string(info.param.name); });

// A message box keeps the window's thread in a loop of its own: a signal
// still ends the program once the stop has saved the report.
TEST_F(RunEnd, ASignalWhileABoxIsOpenEndsTheProgramOnceItsReportIsSaved) {
  const std::string program = Own("/bin/sleep", "prog");
  const std::string script = Script("script", "exec '" + (work / program).string() + "' 300\n");
  WriteList({script});
  auto app = Start({"--list", "L", "--minutes", "5", "--delay", "0", "--start", "--journal", "J", "--report", "R",
                    "--quit-at-end"});
  ASSERT_TRUE(WaitFor([&] { return !LiveProcessesNamed(program).empty(); }, 15000)) << Err();
  const std::string title = "^" + exe.filename().string() + "$";
  const std::string window = CommandOutput("xdotool search --sync --name '^Tessarin \\(' | head -1");
  CommandOutput("xdotool windowfocus --sync " + window);
  // Файл, then Сохранить отчет: its box says that the report was saved.
  CommandOutput("xdotool key --delay 150 alt+Cyrillic_ef Cyrillic_es");
  ASSERT_TRUE(WaitFor([&] { return CommandOutput("xdotool search --name '^Tessarin-script-'") != ""; }, 5000))
      << "the box is open";
  app->Signal(SIGTERM);
  EXPECT_EQ(app->WaitExit(5000), 128 + SIGTERM) << Err();
  EXPECT_TRUE(NothingLeft()) << "left: " << Joined(Left());
  const auto journal = Journal();
  ASSERT_EQ(EventsNamed(journal, "stop").size(), 1u);
  EXPECT_EQ(EventsNamed(journal, "stop")[0]["by"], "signal");
  ASSERT_EQ(EventsNamed(journal, "report").size(), 1u);
  EXPECT_EQ(EventsNamed(journal, "report")[0]["saved"], true);
}

// The keys a crash names are the keys its own window took, as its own log
// has them, not those the run pressed into another program meanwhile.
TEST_F(RunEnd, ACrashNamesTheKeysItsWindowTook) {
  const std::string logger = Own(XKEYLOG_EXE, "xkl");
  const std::string crashing = Script("crashing", "XKEYLOG_CRASH_MS=5000 exec '" + (work / logger).string() + "'\n");
  const std::string later = Script("later", "XKEYLOG_DELAY_MS=2000 exec '" + (work / logger).string() + "'\n");
  setenv("XKEYLOG_FILE", (work / "keys").c_str(), 1);
  setenv("XKEYLOG_PER_PROCESS", "1", 1);
  WriteList({crashing, later}, "QWE");
  auto app = Start({"--list", "L", "--minutes", "1", "--delay", "0", "--start", "--journal", "J", "--quit-at-end"});
  ASSERT_TRUE(WaitFor([&] { return !Crashes(Journal()).empty(); }, 20000)) << Err();
  Keys("ctrl+shift+Pause");
  EXPECT_EQ(app->WaitExit(15000), 3) << Err();

  const auto journal = Journal();
  const auto crash = Crashes(journal).at(0);
  EXPECT_EQ(crash["slot"], 1);
  EXPECT_EQ(crash["signal"], SIGSEGV);
  const auto pid = crash["pid"].toInt();
  std::vector<std::int64_t> logged;
  std::ifstream log(work / ("keys." + std::to_string(pid)));
  for (std::string line; std::getline(log, line);) {
    if (line.starts_with("key ")) logged.push_back(std::toupper(static_cast<unsigned char>(line[4])));
  }
  if (logged.size() > 16) logged.erase(logged.begin(), logged.end() - 16);
  ASSERT_FALSE(logged.empty()) << "its window took keys";
  EXPECT_EQ(Numbers(crash["keys"]), logged) << "the last keys it got, as it logged them";
  std::size_t toTheOther = 0;
  for (const auto& key : EventsNamed(journal, "key")) {
    if (key["ms"].toInteger() < crash["ms"].toInteger() && key["pid"].toInt() != pid) ++toTheOther;
  }
  EXPECT_GT(toTheOther, 3u) << "the other program took keys while it lived";
}

// How each life that the run's stop ended came to its end: the close request
// and the kill follow each other within milliseconds, so a program that
// takes longer to close is killed (xterm, as a rule, unless the run is
// slow: either way the record says what its status says); --close-wait
// gives it time, and a program that crashes as it closes is a crash.
struct LifeEndCase {
  const char* name;
  std::vector<std::string> options;
  const char* fixtureOnClose;
  const char* xtermAfter;  // nullptr: whichever came first, told truly
  const char* fixtureAfter;
  bool fixtureCrashes;
  int status;
};

class LivesTheRunEnded : public RunEnd, public testing::WithParamInterface<LifeEndCase> {};

TEST_P(LivesTheRunEnded, SayWhatEndedThem) {
  const LifeEndCase& c = GetParam();
  const std::string xterm = Own("/usr/bin/xterm", "xterm");
  const std::string logger = Own(XKEYLOG_EXE, "xkl");
  setenv("XKEYLOG_FILE", (work / "keys.log").c_str(), 1);
  setenv("XKEYLOG_ON_CLOSE", c.fixtureOnClose, 1);
  WriteList({xterm, logger});
  std::vector<std::string> args = {"--list",  "L",    "--minutes", "1", "--delay", "0", "--seed", kTwoShortLives,
                                   "--start", "--journal", "J", "--junit", "run.xml", "--quit-at-end"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  auto app = Start(args);
  std::map<int, QJsonObject> firstEnds;  // by slot
  ASSERT_TRUE(WaitFor(
      [&] {
        for (const auto& exit : EventsNamed(Journal(), "exit")) firstEnds.try_emplace(exit["slot"].toInt(), exit);
        return firstEnds.size() == 2;
      },
      40000))
      << Err();
  Keys("ctrl+shift+Pause");
  EXPECT_EQ(app->WaitExit(15000), c.status) << Err() << Ends();
  EXPECT_TRUE(NothingLeft()) << "left: " << Joined(Left());

  const QJsonObject& term = firstEnds[1];
  const std::string termAfter = term["after"].toString().toStdString();
  if (c.xtermAfter) {
    EXPECT_EQ(termAfter, c.xtermAfter);
  }
  EXPECT_TRUE(termAfter == "close" ? term["code"] == 0 : termAfter == "kill" && term["signal"] == SIGKILL)
      << termAfter << ": what the record says ended it is what its status says";
  EXPECT_EQ(term["crash"], false);
  const QJsonObject& fixture = firstEnds[2];
  EXPECT_EQ(fixture["after"].toString().toStdString(), c.fixtureAfter);
  EXPECT_EQ(fixture["crash"], c.fixtureCrashes);
  if (c.fixtureCrashes) {
    EXPECT_EQ(fixture["signal"], SIGABRT);
    EXPECT_NE(ReadBytes(work / "run.xml").find("сигнал 6 (SIGABRT) при закрытии"), std::string::npos)
        << "a failure in the JUnit XML";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LivesTheRunEnded,
    testing::Values(
        LifeEndCase{"KilledWithoutAWait", {}, "slow", nullptr, "kill", false, 0},
        LifeEndCase{"ClosedOrCrashedWithAWait", {"--close-wait", "3000"}, "crash", "close", "close", true, 3}),
    [](const testing::TestParamInfo<LifeEndCase>& info) { return std::string(info.param.name); });

}  // namespace
