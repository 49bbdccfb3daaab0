// The real program asked to end from outside its window: SIGTERM, SIGINT
// and SIGHUP stop the run as "Остановка" does, with its programs ended and
// its report and journal whole, and end it with 128 + the signal; a journal
// whose reader goes away is a failed journal, not a death by SIGPIPE.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "proc_scan.h"
#include "scripted_app.h"
#include "wait_for.h"

namespace {

namespace fs = std::filesystem;

using ScriptedSignals = ScriptedAppTest;

struct SignalCase {
  const char* name;
  int signal;
  int delay;                  // the switching delay, seconds
  std::size_t launchesAtMost;  // launches before the stop
};

TEST_F(ScriptedSignals, ASignalStopsTheRunEndsItsProgramsWritesItsReportAndJournalAndGivesItsStatus) {
  const SignalCase cases[] = {
      {"SIGTERM", SIGTERM, 0, 2},
      {"SIGINT", SIGINT, 0, 2},
      {"SIGHUP", SIGHUP, 0, 2},
      // The pause after the first launch is cut short, and the second
      // program is never launched.
      {"SIGTERM in the pause after a launch", SIGTERM, 25, 1},
  };
  const std::string a = Copy(XKEYLOG_EXE, "xkl-sa"), b = Copy(XKEYLOG_EXE, "xkl-sb");
  setenv("XKEYLOG_FILE", (work / "keys.log").c_str(), 1);
  WriteList({a, b});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(work / "J");
    fs::remove(work / "R");
    fs::remove(work / "keys.log");
    // No --quit-at-end: the signal ends the program whatever the command line.
    auto app = Start({"--list", "L", "--minutes", "5", "--delay", std::to_string(c.delay), "--start", "--journal",
                      "J", "--report", "R"});
    ASSERT_TRUE(WaitFor(
        [&] {
          return EventsNamed(ReadProgramJournal(work / "J"), "launch").size() == c.launchesAtMost &&
                 LiveProcessesNamed(c.launchesAtMost == 2 ? b : a).size() == 1;
        },
        15000))
        << Err();
    const auto sent = std::chrono::steady_clock::now();
    app->Signal(c.signal);
    EXPECT_EQ(app->WaitExit(15000), 128 + c.signal) << Err();
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(10)) << "long before a pause was over";
    EXPECT_TRUE(WaitFor([&] { return LiveProcessesNamed(a).empty() && LiveProcessesNamed(b).empty(); }))
        << "its programs were ended";

    const auto journal = ReadProgramJournal(work / "J");  // every line is whole JSON
    EXPECT_EQ(EventsNamed(journal, "launch").size(), c.launchesAtMost) << "nothing launched after the signal";
    const auto stops = EventsNamed(journal, "stop");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0]["by"], "signal");
    EXPECT_EQ(stops[0]["signal"], c.signal);
    ASSERT_EQ(EventsNamed(journal, "report").size(), 1u);
    EXPECT_EQ(EventsNamed(journal, "report")[0]["saved"], true);
    EXPECT_EQ(EventsNamed(journal, "kill").size(), 2u) << "each slot's kill once";
    EXPECT_EQ(EventsNamed(journal, "close").size(), 2u) << "each slot's close request once";
    EXPECT_TRUE(OwnExits(journal).empty()) << "every program was ended by the run";
    EXPECT_TRUE(Crashes(journal).empty()) << "programs ended by the run are no crashes";
    const auto report = ReportLines(work / "R");
    ASSERT_FALSE(report.empty());
    EXPECT_TRUE(report.front().starts_with("Старт "));
    EXPECT_EQ(CountStarting(report, "Запуск "), c.launchesAtMost);
    EXPECT_EQ(Err(), "") << "nothing to complain of";
  }
}

// The journal on a pipe whose reader reads a few lines and goes: the next
// line fails, the run goes on to its stop, and the status is 4.
TEST_F(ScriptedSignals, AJournalWhoseReaderQuitsIsAFailedJournalAndTheRunGoesOn) {
  const std::string program = Copy(XKEYLOG_EXE, "xkl-pipe");
  setenv("XKEYLOG_FILE", (work / "keys.log").c_str(), 1);
  WriteList({program});
  ASSERT_EQ(mkfifo((work / "J").c_str(), 0644), 0);
  const int reader = open((work / "J").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  auto app = Start({"--list", "L", "--minutes", "5", "--delay", "0", "--start", "--journal", "J", "--report", "R",
                    "--quit-at-end"});
  std::string read;
  ASSERT_TRUE(WaitFor(
      [&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) read.append(buffer, static_cast<std::size_t>(n));
        return read.find("\"event\":\"key\"") != std::string::npos;
      },
      15000))
      << Err();
  close(reader);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));  // a few ticks, each with a line
  Keys("ctrl+shift+Pause");
  EXPECT_EQ(app->WaitExit(15000), 4) << "not 141, a death by SIGPIPE: " << Err();
  EXPECT_NE(Err().find(": журнал «J» не записан: "), std::string::npos) << Err();
  EXPECT_TRUE(ReportLines(work / "R").front().starts_with("Старт ")) << "the report is saved all the same";
  EXPECT_TRUE(LiveProcessesNamed(program).empty());
}

}  // namespace
