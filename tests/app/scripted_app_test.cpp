// The real program run by a script under an X server of the test's own:
// the command line a CI job would give, a program that crashes and the
// reports made from its journal, the dry run, and the stop key pressed
// while another client has the focus or grabs the keyboard.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "child_process.h"
#include "file_bytes.h"
#include "main/reports/html_report.h"
#include "main/reports/junit_report.h"
#include "main/reports/run_record.h"
#include "platform/text/cp1251.h"
#include "proc_scan.h"
#include "report_consumers.h"
#include "scripted_app.h"
#include "wait_for.h"
#include "window_keys.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using ScriptedApp = ScriptedAppTest;

// Three accounts of one run are held against each other: the processes this test saw alive, the
// lines of the report and the events of the journal. A launch or kill that one of them lacks fails
// the counts or the pid checks below.
TEST_F(ScriptedApp, TheCiCommandRunsAMinuteAndLeavesTheReportAndEveryLaunchAndKillInTheJournal) {
  const std::string a = Copy(XKEYLOG_EXE, "xkl-a"), b = Copy(XKEYLOG_EXE, "xkl-b");
  // Set before Start: the environment has to be in place for the run to hand it on to the programs
  // it launches.
  setenv("XKEYLOG_FILE", (work / "keys.log").c_str(), 1);
  WriteList({a, b});
  const auto began = Clock::now();
  auto app = Start({"--list", "L", "--minutes", "1", "--delay", "0", "--start", "--seed", "7", "--journal", "J",
                    "--report", "R", "--quit-at-end"});
  std::map<std::string, std::set<pid_t>> seen;  // the live processes of each name, looked at as the run goes
  // The pids are gathered while the run is still going, since its processes are gone by the time
  // it has exited. The limit of 120 s is twice the minute asked for.
  const auto status = app->WaitExit(120000, [&] {
    for (const auto& name : {a, b}) {
      for (pid_t pid : LiveProcessesNamed(name)) seen[name].insert(pid);
    }
  });
  // The cast cuts to whole seconds, so 59.9 s counts as 59; the bound of 55 leaves room for that.
  const auto took = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - began).count();
  ASSERT_EQ(status, 0) << Err();
  EXPECT_GE(took, 55) << "a run of a minute";
  EXPECT_TRUE(LiveProcessesNamed(a).empty() && LiveProcessesNamed(b).empty()) << "the window's close killed them";

  const auto report = ReportLines(work / "R");
  // Stops here on a short report, because front() and back() below need lines to look at.
  ASSERT_GE(report.size(), 4u);
  EXPECT_TRUE(report.front().starts_with("Старт "));
  EXPECT_TRUE(report.back().starts_with("Окончание работы "));
  const std::size_t launchLines = CountStarting(report, "Запуск ");
  const std::size_t stopLines = CountStarting(report, "Остановка ");
  EXPECT_GE(stopLines, 1u) << "lives of 20 to 60 s end within a minute";

  const auto journal = ReadProgramJournal(work / "J");
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.front()["event"], "start");
  EXPECT_EQ(journal.front()["seed"], 7);
  EXPECT_EQ(journal.front()["desktop"], "x11") << "the window system the run worked on";
  EXPECT_FALSE(journal.front().contains("desktop_limits")) << "X11 does all of it";
  const auto launches = EventsNamed(journal, "launch");
  EXPECT_EQ(launches.size(), launchLines) << "every launch of the report";
  for (const auto& l : launches) {
    // The journal holds the command with its path, while seen is keyed by the bare file name that
    // Copy gave back.
    const std::string name = fs::path(l["command"].toString().toStdString()).filename().string();
    const auto pid = static_cast<pid_t>(l["pid"].toInt());
    // The count in a set is 0 or 1: 0 means that the journal names a pid never seen alive under
    // that name. A name not looked for gets an empty set from the map and fails the same way.
    EXPECT_EQ(seen[name].count(pid), 1u) << name << " launched as " << pid;
  }
  const auto kills = EventsNamed(journal, "kill");
  // With 3 stop lines in the report the journal must hold 5 kills: 3 for the stops and 2 for the
  // close of the window, one for each program of the list.
  EXPECT_EQ(kills.size(), stopLines + 2) << "one for each stop, then one for each program as the window closed";
  // Counts pids, not kill events: one event carries an array of pids, so the two numbers need not
  // agree.
  std::size_t killed = 0;
  for (const auto& k : kills) {
    const std::string image = k["image"].toString().toStdString();
    for (const auto& pid : k["pids"].toArray()) {
      EXPECT_EQ(seen[image].count(static_cast<pid_t>(pid.toInt())), 1u) << image << " " << pid.toInt();
      ++killed;
    }
  }
  EXPECT_GE(killed, stopLines) << "each stop killed its program";
  EXPECT_EQ(EventsNamed(journal, "end").size(), 1u);
  EXPECT_TRUE(OwnExits(journal).empty()) << "every program was ended by the run";
  EXPECT_TRUE(Crashes(journal).empty()) << "programs closed by the run are no crashes";
  EXPECT_GT(EventsNamed(journal, "key").size(), 250u);
}

TEST_F(ScriptedApp, AProgramThatCrashesIsJournaledWithItsSignalAndTheStatusIsThree) {
  const std::string crasher = Copy(CRASHER_EXE, "crasher"), other = Copy(XKEYLOG_EXE, "xkl-c");
  setenv("XKEYLOG_FILE", (work / "keys.log").c_str(), 1);
  WriteList({crasher, other}, "QW");
  auto app = Start({"--list", "L", "--minutes", "1", "--delay", "0", "--start", "--journal", "J", "--quit-at-end"});
  // The crash has to be in the journal before the stop key is pressed. Stopped earlier, the run
  // could end with no crash at all and the status below would not be 3.
  ASSERT_TRUE(WaitFor([&] { return !Crashes(ReadProgramJournal(work / "J")).empty(); }, 15000)) << Err();
  Keys("ctrl+shift+Pause");
  // The stop is an orderly one, yet the status is 3: a crash earlier in the run decides it.
  EXPECT_EQ(app->WaitExit(15000), 3) << Err();

  const auto journal = ReadProgramJournal(work / "J");
  const auto exits = Crashes(journal);
  // An ASSERT, since the lines below read exits[0]; exactly one also shows that the crash was not
  // journaled twice.
  ASSERT_EQ(exits.size(), 1u) << "the other program's end at the stop is the run's doing";
  EXPECT_EQ(exits[0]["slot"], 1);
  EXPECT_EQ(exits[0]["signal"], SIGSEGV);
  EXPECT_FALSE(exits[0].contains("after"));
  EXPECT_TRUE(exits[0]["keys"].toArray().empty()) << "it has no window: the keys went to the other program";
  EXPECT_EQ(EventsNamed(journal, "stop").at(0)["by"], "stop key");
}

// The journal of a real run is the one record both reports are drawn from:
// the run writes them as it ends, --from-journal makes the same bytes from
// its journal afterwards; junitparser finds the crash with its signal, the
// report's own lines in system-out; Chromium shows the timeline, whose
// picture is kept.
TEST_F(ScriptedApp, TheReportsOfARealRunWithACrashAreTheJournalsAndTheirReadersReadThem) {
  namespace rc = report_consumers;
  // The second name has the markup characters of XML and HTML and Cyrillic letters. It passes
  // through the list, the journal and both reports, and must come back from the JUnit reader
  // unchanged.
  const std::string crasher = Copy(CRASHER_EXE, "crasher"), other = Copy(XKEYLOG_EXE, "xkl-<&>-Блокнот");
  setenv("XKEYLOG_FILE", (work / "keys.log").c_str(), 1);
  // The list is put together by hand: first the number of programs, here 2, then five lines for
  // each one: the path, QW, F1 ENTER, an empty line and the process name. The first line has to
  // agree with the number of names in the loop.
  std::string list = "2\r\n";
  for (const auto& n : {crasher, other}) list += (work / n).string() + "\r\nQW\r\nF1 ENTER\r\n\r\n" + n + "\r\n";
  // The list is stored in code page 1251, so the UTF-8 text of this source is converted first; the
  // Cyrillic name would otherwise be read as other letters.
  WriteBytes(work / "L", cp1251::FromUtf8(list));
  auto app = Start({"--list", "L", "--minutes", "1", "--delay", "1", "--start", "--seed", "3", "--journal", "J",
                    "--report", "R", "--junit", "run.xml", "--html", "run.html", "--quit-at-end"});
  ASSERT_TRUE(WaitFor([&] { return !Crashes(ReadProgramJournal(work / "J")).empty(); }, 15000)) << Err();
  // With a delay of 1 s, three more seconds carry the run past the first crash, so that the
  // journal has the two or more pauses that are checked at the end.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  Keys("ctrl+shift+Pause");
  EXPECT_EQ(app->WaitExit(15000), 3) << Err();

  // The journal is also read inside the test, giving a third way to the same report: the run's own
  // file, the one made by --from-journal, and JunitXml called on this record.
  RunRecordBuilder builder;
  ASSERT_EQ(ReadJournalInto(work / "J", builder), "");
  ASSERT_EQ(builder.Record().badLines, 0);
  EXPECT_GE(builder.Record().runs.at(0).totals.kills, 2) << "the stop's kill of each program, in the reports too";
  // The second process writes under other names, so run.xml and run.html stay as the run left them
  // and can be compared.
  ChildProcess again(exe, {"--from-journal", "J", "--junit", "again.xml", "--html", "again.html"}, work,
                     work / "err-again");
  ASSERT_EQ(again.WaitExit(15000), 0) << ReadBytes(work / "err-again");
  // Two empty files would be equal, so the comparisons below mean something only once this has
  // passed.
  ASSERT_FALSE(ReadBytes(work / "run.xml").empty());
  EXPECT_EQ(ReadBytes(work / "again.xml"), ReadBytes(work / "run.xml")) << "the JUnit XML, byte for byte";
  EXPECT_EQ(ReadBytes(work / "again.html"), ReadBytes(work / "run.html")) << "the HTML report, byte for byte";
  EXPECT_EQ(JunitXml(builder.Record()), ReadBytes(work / "run.xml")) << "the whole journal, the close's kills too";

  const fs::path artifacts = TESSARIN_ARTIFACT_DIR;
  fs::create_directories(artifacts);
  // The kept copies have fixed names, and copy_file fails on an existing target unless told to
  // overwrite: without the option a second run of the test would fail here.
  fs::copy_file(work / "run.xml", artifacts / "real-run-junit.xml", fs::copy_options::overwrite_existing);
  fs::copy_file(work / "run.html", artifacts / "real-run-report.html", fs::copy_options::overwrite_existing);
  // Taken from the journal and not fixed at 1, as the crasher may be launched and crash again
  // before the stop key is pressed.
  const std::size_t crashes = Crashes(ReadProgramJournal(work / "J")).size();

  const auto junit = rc::JunitAsRead(artifacts / "real-run-junit.xml");
  ASSERT_FALSE(junit.contains("error")) << junit["error"];
  const auto& suite = junit["suites"][0];
  ASSERT_EQ(suite["cases"].size(), 2u);
  EXPECT_EQ(suite["cases"][0]["name"], (work / crasher).string());
  EXPECT_EQ(suite["cases"][1]["name"], (work / other).string());
  EXPECT_EQ(suite["cases"][0]["results"].size(), crashes);
  for (const auto& failure : suite["cases"][0]["results"]) EXPECT_EQ(failure["message"], "сигнал 11 (SIGSEGV)");
  EXPECT_TRUE(suite["cases"][1]["results"].empty()) << "the run ended it";
  // The lines are joined again with a line feed after each, the last one too, to be compared as
  // one text with system-out.
  std::string report;
  for (const auto& line : ReportLines(work / "R")) report += line + "\n";
  EXPECT_EQ(suite["system_out"], report) << "the report's lines, from the journal alone";

  const auto html = rc::HtmlAsRead(artifacts / "real-run-report.html");
  ASSERT_FALSE(html.contains("error")) << html["error"];
  EXPECT_EQ(html["svgs"][0]["rows"].size(), 2u);
  EXPECT_EQ(html["svgs"][0]["crashes"].size(), crashes);
  // The number of pauses depends on how far the run got, so the picture is checked against the
  // journal's own count.
  const std::size_t pauses = EventsNamed(ReadProgramJournal(work / "J"), "pause").size();
  EXPECT_GE(pauses, 2u) << "the pause after each launch";
  EXPECT_EQ(html["svgs"][0]["pauses"].get<std::size_t>(), pauses) << "each pause drawn, also where two touch";
  rc::Screenshot(artifacts / "real-run-report.html", artifacts / "real-run-report.png", 760);
  // The height of 760 is the one asked for in the call above; the width of 1280 is not passed
  // there.
  EXPECT_EQ(rc::PngSize(artifacts / "real-run-report.png"), (std::pair<int, int>{1280, 760}));
}

// Without a journal's file the reports are made all the same, and written
// as the run ends while the window stays; one that cannot be written is
// status 4 and does not keep the other from being written.
TEST_F(ScriptedApp, TheReportsAreWrittenWhenTheRunEndsWithoutAJournalFile) {
  WriteBytes(work / "L", "1\r\n/nonexistent\r\n\r\n\r\n\r\nnonexistent\r\n");
  {
    // No --quit-at-end here: the window outlasts the run, so the test waits for the two files and
    // not for an exit.
    auto app = Start({"--list", "L", "--minutes", "0", "--delay", "0", "--start", "--dry-run", "--junit", "j.xml",
                      "--html", "r.html"});
    ASSERT_TRUE(WaitFor([&] { return fs::exists(work / "j.xml") && fs::exists(work / "r.html"); }, 20000)) << Err();
    // WaitExit gives an optional, empty while the process still runs. An exit with status 0 would
    // be a value, hence true, and fail this check too.
    EXPECT_FALSE(app->WaitExit(300)) << "the window stays: " << Err();
    const std::string junit = ReadBytes(work / "j.xml");
    EXPECT_NE(junit.find("<testcase name=\"/nonexistent\""), std::string::npos) << junit;
    EXPECT_NE(ReadBytes(work / "r.html").find("<svg"), std::string::npos);
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(work)) files.insert(entry.path().filename().string());
    // The whole folder is compared, so a temporary file left behind would fail this as surely as a
    // journal would.
    EXPECT_EQ(files, (std::set<std::string>{exe.filename().string(), "L", "err", "j.xml", "r.html"}))
        << "no journal's file";
  }
  // Removed so that finding it again at the end proves that the second run wrote it.
  fs::remove(work / "r.html");
  WriteBytes(work / "L", "1\r\n/bin/true\r\n\r\n\r\n\r\nnothing-by-this-name\r\n");  // a launch that would succeed
  // A FIFO that no one reads passes the check before the run, and fails
  // once it is written.
  ASSERT_EQ(mkfifo((work / "j.fifo").c_str(), 0644), 0);
  auto app = Start({"--list", "L", "--minutes", "0", "--delay", "0", "--start", "--dry-run", "--junit", "j.fifo",
                    "--html", "r.html", "--quit-at-end"});
  // The launch and the HTML report succeed in this run, so the 4 comes from the JUnit report
  // alone.
  EXPECT_EQ(app->WaitExit(20000), 4) << Err();
  EXPECT_NE(Err().find("отчет JUnit не сохранен: Cannot create file j.fifo\n"), std::string::npos) << Err();
  EXPECT_TRUE(fs::exists(work / "r.html"));
}

TEST_F(ScriptedApp, ADryRunStartsNoProcessPressesNoKeyMovesNoPointerAndKillsNothing) {
  const std::string never = Copy(XKEYLOG_EXE, "xkl-never"), watcher = Copy(XKEYLOG_EXE, "xkl-watch");
  const std::string decoy = Copy("/bin/sleep", "decoy");
  // The command to launch and the name to kill differ on purpose: a process named by the first
  // would betray a real launch, and the loss of the one named by the second a real kill.
  WriteBytes(work / "L", "1\r\n" + (work / never).string() + "\r\nAB\r\n\r\n\r\n" + decoy + "\r\n");
  auto app = Start({"--list", "L", "--minutes", "1", "--delay", "1", "--start", "--dry-run", "--journal", "J",
                    "--quit-at-end"});
  const std::string window = WaitForMainWindow();
  ASSERT_FALSE(window.empty()) << Err();
  // A program of the operator's, started once the run has begun: the run's
  // to kill, as the walk finds.
  ASSERT_TRUE(WaitFor([&] { return fs::exists(work / "J") && !EventsNamed(ReadProgramJournal(work / "J"), "start").empty(); }));
  // Puts the decoy's start clearly after the run's. A program that was there before the run is not
  // the run's to kill, and the journal would then not name it.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // It sleeps for 300 s, far longer than the test takes, so that its end could only come from a
  // kill.
  const pid_t decoyPid = StartInOwnSession((work / decoy).string(), {"300"});
  // A client of the test's own takes the keyboard; the pointer rests on the mouse pad.
  setenv("XKEYLOG_FILE", (work / "watch.log").c_str(), 1);
  ChildProcess watching((work / watcher).string(), {}, work);
  // Until the watcher is ready, a log without keys would prove nothing.
  ASSERT_TRUE(WaitFor([&] { return ReadBytes(work / "watch.log").find("ready") != std::string::npos; }));
  CommandOutput("xdotool mousemove --window " + window + " 524 92");
  auto pointer = [] {
    const std::string at = CommandOutput("xdotool getmouselocation");
    // Keeps the coordinates and drops the rest: "x:600 y:300 screen:0 window:7" becomes "x:600
    // y:300". The window under a resting pointer can change, which is no move.
    return at.substr(0, at.find(" screen"));
  };
  const std::string where = pointer();

  // Once true it stays true, so a process seen in one look is remembered even if it is gone by the
  // next.
  bool started = false;
  ASSERT_TRUE(WaitFor(
      [&] {
        started = started || !LiveProcessesNamed(never).empty();
        const auto journal = ReadProgramJournal(work / "J");
        // Waits until the journal tells of ten keys and a pointer move. Only then do a resting
        // pointer and a silent log show that the actions were journaled and not carried out.
        return EventsNamed(journal, "key").size() >= 10 && !EventsNamed(journal, "pointer").empty();
      },
      20000))
      << Err();
  EXPECT_EQ(pointer(), where) << "the pointer did not move";
  // Read before the stop key is pressed: that chord is made of real key presses, and those
  // reaching the watcher would look like keys of the dry run.
  const std::string watched = ReadBytes(work / "watch.log");
  Keys("ctrl+shift+Pause");
  // The look-out for a started process goes on through the stop, up to the exit.
  EXPECT_EQ(app->WaitExit(15000, [&] { started = started || !LiveProcessesNamed(never).empty(); }), 0) << Err();

  EXPECT_FALSE(started) << "no process was started";
  EXPECT_EQ(watched.find("key "), std::string::npos) << "no key was pressed:\n" << watched;
  EXPECT_EQ(LiveProcessesNamed(decoy), std::vector<pid_t>{decoyPid}) << "nothing was killed";
  const auto journal = ReadProgramJournal(work / "J");
  EXPECT_EQ(journal.front()["dry_run"], true);
  const auto launches = EventsNamed(journal, "launch");
  ASSERT_FALSE(launches.empty());
  EXPECT_TRUE(launches[0]["pid"].isNull());
  const auto kills = EventsNamed(journal, "kill");
  ASSERT_FALSE(kills.empty());
  // The pid is that of a process found alive by its name, so the dry run does the search for real
  // and leaves out only the kill.
  EXPECT_EQ(kills.back()["pids"].toArray().at(0).toInt(), decoyPid) << "what would have been killed";
  kill(decoyPid, SIGKILL);
  // The decoy is the test's own child: without the wait it would stay as a zombie after the kill.
  waitpid(decoyPid, nullptr, 0);
}

// Two instances on one display, and a program of the operator's that ran
// before either: each instance kills only its own programs by name. The
// second instance's program is started by a launcher that is gone by its
// kill, so that its name alone finds it.
TEST_F(ScriptedApp, TwoInstancesAndAProgramRunningBeforeThemNeverKillOneAnothersPrograms) {
  // One file name serves the operator's program and those of both instances, so nothing but the
  // pid tells the three processes apart.
  const std::string program = Copy(XKEYLOG_EXE, "xkl-both");
  setenv("XKEYLOG_FILE", (work / "keys.log").c_str(), 1);
  const std::string launcher = "launch-" + run;
  // The ampersand lets the script end at once while the program runs on. The program is then no
  // child of the instance that launched the script.
  WriteBytes(work / launcher, "#!/bin/sh\n'" + (work / program).string() + "' &\n");
  fs::permissions(work / launcher, fs::perms::owner_all);
  // LA launches the script but names the program, LB launches the program itself: the process
  // names to kill are the same in both lists.
  WriteBytes(work / "LA", "1\r\n" + (work / launcher).string() + "\r\nAB\r\n\r\n\r\n" + program + "\r\n");
  WriteBytes(work / "LB", "1\r\n" + (work / program).string() + "\r\nAB\r\n\r\n\r\n" + program + "\r\n");

  ChildProcess operators((work / program).string(), {}, work);
  ASSERT_TRUE(WaitFor([&] { return LiveProcessesNamed(program).size() == 1; }));
  const pid_t before = operators.Pid();

  // b is started first, so it is the first instance of the messages below, and a, started later
  // with the list LA, is the second.
  auto b = Start({"--list", "LB", "--minutes", "1", "--delay", "0", "--start", "--journal", "JB", "--quit-at-end"});
  ASSERT_TRUE(WaitFor([&] { return LiveProcessesNamed(program).size() == 2; }, 15000)) << Err();
  pid_t theirs = 0;
  // Two processes bear the name by now; the one that is not the operator's is the first
  // instance's.
  for (pid_t pid : LiveProcessesNamed(program)) {
    if (pid != before) theirs = pid;
  }
  // The first instance holds the stop key; the second runs without it.
  const auto a = std::make_unique<ChildProcess>(
      exe, std::vector<std::string>{"--list", "LA", "--minutes", "0", "--delay", "1", "--start", "--journal", "JA",
                                    "--quit-at-end"},
      work, work / "err-a");
  pid_t mine = 0;
  // The pid has to be caught during the run, as the second instance kills its program before it
  // exits.
  EXPECT_EQ(a->WaitExit(20000,
                        [&] {
                          for (pid_t pid : LiveProcessesNamed(program)) {
                            if (pid != before && pid != theirs) mine = pid;
                          }
                        }),
            0)
      << ReadBytes(work / "err-a");
  ASSERT_NE(mine, 0) << "the second instance's program ran";
  const auto killsA = EventsNamed(ReadProgramJournal(work / "JA"), "kill");
  ASSERT_EQ(killsA.size(), 1u);
  std::vector<pid_t> killedByA;
  for (const auto& pid : killsA[0]["pids"].toArray()) killedByA.push_back(static_cast<pid_t>(pid.toInt()));
  EXPECT_EQ(killedByA, std::vector<pid_t>{mine}) << "its own program, found by its name";
  // A state of 0 is taken as no such process. It is waited for, because a killed process can
  // linger until its parent reaps it.
  EXPECT_TRUE(WaitFor([&] { return StateOf(mine) == 0; })) << "gone";
  EXPECT_NE(StateOf(theirs), 0) << "the first instance's program lives on";
  EXPECT_NE(StateOf(before), 0) << "the operator's program lives on";

  // The second instance has ended by now, so the key can stop no other run than the first one's.
  Keys("ctrl+shift+Pause");
  EXPECT_EQ(b->WaitExit(15000), 0) << "no crash of its program was seen: " << Err();
  EXPECT_TRUE(OwnExits(ReadProgramJournal(work / "JB")).empty()) << "the other instance never ended its program";
  EXPECT_TRUE(WaitFor([&] { return StateOf(theirs) == 0; })) << "the first instance's stop ended it";
  EXPECT_NE(StateOf(before), 0) << "the operator's program outlives both runs";
}

TEST_F(ScriptedApp, TheStopKeyPressedInAnotherClientEndsTheRunAndCutsItsPauseShort) {
  const std::string program = Copy(XKEYLOG_EXE, "xkl-pause");
  setenv("XKEYLOG_FILE", (work / "keys.log").c_str(), 1);
  WriteList({program});
  // The run of 5 minutes and the pause of 25 s both outlast the 10 s allowed for the exit, so an
  // exit in time can only come from the stop key.
  auto app = Start({"--list", "L", "--minutes", "5", "--delay", "25", "--start", "--journal", "J", "--quit-at-end"});
  // Launched, with the focus, and the window in the pause of 25 s after the launch.
  ASSERT_TRUE(WaitFor([&] { return ReadBytes(work / "keys.log").find("ready") != std::string::npos; }, 15000)) << Err();
  // Makes sure that the focus is in another client; with the focus in the run's own window the
  // test would not show that the key is caught from elsewhere.
  EXPECT_EQ(CommandOutput("xdotool getwindowfocus getwindowname"), "xkeylog\n");
  const auto pressed = Clock::now();
  Keys("ctrl+shift+Pause");
  EXPECT_EQ(app->WaitExit(10000), 0) << Err();
  EXPECT_LT(Clock::now() - pressed, std::chrono::seconds(10)) << "long before the pause was over";

  // Only Pause is looked for: Ctrl and Shift are pressed before it, and X may deliver those to the
  // focused client before the chord is complete.
  EXPECT_EQ(ReadBytes(work / "keys.log").find("Pause"), std::string::npos) << "the focused client never saw the chord";
  EXPECT_TRUE(LiveProcessesNamed(program).empty());
  const auto journal = ReadProgramJournal(work / "J");
  ASSERT_EQ(EventsNamed(journal, "stop").size(), 1u);
  EXPECT_EQ(EventsNamed(journal, "stop")[0]["by"], "stop key");
  EXPECT_TRUE(EventsNamed(journal, "stop_key").empty()) << "the chord was had";
  const auto pauses = EventsNamed(journal, "pause");
  ASSERT_EQ(pauses.size(), 1u);
  // The 25 s of --delay in milliseconds; the time that the pause really lasted is a field of its
  // own.
  EXPECT_EQ(pauses[0]["asked_ms"], 25000);
  EXPECT_LT(pauses[0]["lasted_ms"].toInt(), 10000);
  EXPECT_EQ(pauses[0]["cut_short"], true);
}

// The run's program grabs the whole keyboard, as an open menu, a game or a
// VM viewer does, while the run types into it: the chord's keys go to the
// program, and the stop key ends the run all the same.
TEST_F(ScriptedApp, TheStopKeyEndsTheRunWhileItsProgramGrabsTheKeyboard) {
  const std::string program = Copy(XKEYLOG_EXE, "xkl-grab");
  setenv("XKEYLOG_FILE", (work / "keys.log").c_str(), 1);
  // Asks the program for the keyboard grab; like the log's name, it must be set before the run
  // starts.
  setenv("XKEYLOG_GRAB", "1", 1);
  WriteList({program});
  auto app = Start({"--list", "L", "--minutes", "5", "--delay", "0", "--start", "--journal", "J", "--quit-at-end"});
  // Both conditions are needed: the grab must be held and the run must have typed into it, or the
  // stop key would be tried in the ordinary case only.
  ASSERT_TRUE(WaitFor(
      [&] {
        return ReadBytes(work / "keys.log").find("grabbed") != std::string::npos &&
               EventsNamed(ReadProgramJournal(work / "J"), "key").size() >= 5;
      },
      15000))
      << Err() << ReadBytes(work / "keys.log");
  Keys("ctrl+shift+Pause");
  EXPECT_EQ(app->WaitExit(10000), 0) << Err();

  // The reverse of the test before: under an active grab X gives the keys to the grabbing client
  // and sets off no other client's key grab. Finding Pause here proves that the grab was in force
  // when the chord came.
  EXPECT_NE(ReadBytes(work / "keys.log").find("key Pause"), std::string::npos) << "the grabbing program got Pause";
  EXPECT_TRUE(LiveProcessesNamed(program).empty());
  const auto journal = ReadProgramJournal(work / "J");
  ASSERT_EQ(EventsNamed(journal, "stop").size(), 1u);
  EXPECT_EQ(EventsNamed(journal, "stop")[0]["by"], "stop key");
  EXPECT_TRUE(EventsNamed(journal, "stop_key").empty()) << "the chord was had";
}

TEST_F(ScriptedApp, AStopKeyThatAnotherClientHoldsIsReportedAndTheRunStillGoes) {
  // X counts grabs by connection, so a connection of its own makes the test a foreign client to
  // the program.
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  XGrabKey(other, XKeysymToKeycode(other, XK_Pause), ControlMask | ShiftMask, DefaultRootWindow(other), False,
           GrabModeAsync, GrabModeAsync);
  // Xlib buffers requests. The round trip makes sure that the server has the grab before the
  // program starts and tries for the same chord.
  XSync(other, False);
  const std::string program = Copy(XKEYLOG_EXE, "xkl-held");
  setenv("XKEYLOG_FILE", (work / "keys.log").c_str(), 1);
  WriteList({program});
  // With the stop key taken, the run has to end by itself, hence the 0 minutes.
  auto app = Start({"--list", "L", "--minutes", "0", "--delay", "0", "--start", "--journal", "J", "--quit-at-end"});
  EXPECT_EQ(app->WaitExit(20000), 0) << Err();
  // Closing the connection releases the grab, so this must wait until the program has exited.
  XCloseDisplay(other);

  EXPECT_NE(Err().find("tessarin-script-" + run + ": клавиша остановки Ctrl+Shift+Pause не взята: её держит другая программа\n"),
            std::string::npos)
      << Err();
  const auto journal = ReadProgramJournal(work / "J");
  ASSERT_EQ(EventsNamed(journal, "stop_key").size(), 1u);
  EXPECT_EQ(EventsNamed(journal, "stop_key")[0]["grabbed"], false);
  EXPECT_EQ(EventsNamed(journal, "launch").size(), 1u) << "the run went on";
  EXPECT_EQ(EventsNamed(journal, "end").size(), 1u);
}

// The report's file is a device or a FIFO made in the test's folder: it is
// written as it is, stays what it was, and a write that fails is status 4.
struct StreamReport {
  const char* name;
  dev_t device;  // 0 for a FIFO that nobody reads
  // The exit status expected of the program.
  int status;
  // Part of the text expected among the errors; empty where no message is looked for.
  std::string said;
};

TEST_F(ScriptedApp, AReportOnADeviceOrAFifoIsWrittenAsItIsAndAFailureIsStatusFour) {
  // A program that exists: the dry run finds its launch would succeed.
  WriteBytes(work / "L", "1\r\n/bin/true\r\n\r\n\r\n\r\nnonexistent\r\n");
  // A folder for the report alone, so that the count at the end of each case shows whether
  // anything was left beside it.
  fs::create_directories(work / "x");
  // The three fail at different points: the null device takes everything, the full one opens but
  // refuses the write, and a FIFO without a reader already fails to open for writing. That is why
  // the two messages differ.
  const StreamReport cases[] = {
      {"null device", makedev(1, 3), 0, ""},
      {"full device", makedev(1, 7), 4, "отчет не сохранен: Stream write error"},
      {"FIFO that nobody reads", 0, 4, "отчет не сохранен: Cannot create file x/n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // mknod and mkfifo fail on a path that exists, so the node of the case before has to go; in
    // the first case there is nothing to remove, which is no error.
    fs::remove(work / "x/n");
    if (c.device != 0) {
      // Making a device node takes a privilege that a container or an ordinary user may lack. The
      // skip leaves the whole test, the FIFO case included.
      if (mknod((work / "x/n").c_str(), S_IFCHR | 0666, c.device) != 0) GTEST_SKIP() << "no devices can be made here";
    } else {
      ASSERT_EQ(mkfifo((work / "x/n").c_str(), 0666), 0);
    }
    auto app = Start({"--list", "L", "--minutes", "0", "--delay", "0", "--start", "--dry-run", "--report", "x/n",
                      "--quit-at-end"});
    EXPECT_EQ(app->WaitExit(20000), c.status) << Err();
    if (!c.said.empty()) {
      EXPECT_NE(Err().find(c.said), std::string::npos) << Err();
    }
    struct stat st {};
    // lstat does not follow links, so a symbolic link put in the node's place would not pass for
    // it.
    ASSERT_EQ(lstat((work / "x/n").c_str(), &st), 0);
    if (c.device != 0) {
      // The device number is compared as well as the type, so another character device in its
      // place would fail.
      EXPECT_TRUE(S_ISCHR(st.st_mode) && st.st_rdev == c.device) << "the device stays";
    } else {
      EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO stays";
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(work / "x"), fs::directory_iterator()), 1) << "nothing beside it";
  }
}

// One way for a start to fail: the arguments that bring it about, to which the test adds --start
// and --quit-at-end, and the part of the error text that must appear.
struct FailedStart {
  const char* name;
  std::vector<std::string> args;
  std::string said;
};

TEST_F(ScriptedApp, AStartThatFailsEndsTheProgramWithStatusOneAndItsReason) {
  // Each item made here breaks one thing: a folder where the journal should be, a list of 0
  // programs, a list whose count is no number, and a FIFO as the list. L itself can be read, so
  // that only the journal fails in its case.
  fs::create_directories(work / "adir");
  WriteBytes(work / "empty.sps", "0\r\n");
  WriteBytes(work / "L", "1\r\n/nonexistent\r\n\r\n\r\n\r\nnonexistent\r\n");
  WriteBytes(work / "bad.sps", "many\r\n");
  ASSERT_EQ(mkfifo((work / "fifo.sps").c_str(), 0644), 0);
  const FailedStart cases[] = {
      {"no list", {"--list", "missing.sps"}, "запуск не удался: нет списка программ «missing.sps»"},
      {"no programs", {"--list", "empty.sps"}, "запуск не удался: в списке программ «empty.sps» нет программ"},
      {"no journal", {"--list", "L", "--journal", "adir"}, "запуск не удался: Не удается открыть журнал «adir»: "},
      {"a list that cannot be read", {"--list", "bad.sps"},
       "запуск не удался: список программ «bad.sps»: Invalid numeric input"},
      {"a list that is a FIFO", {"--list", "fifo.sps"}, "запуск не удался: список программ «fifo.sps»: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--start", "--quit-at-end"});
    auto app = Start(args);
    // The time limit matters for the FIFO: a plain open for reading would block with no writer, so
    // an exit shows that the program does not hang on it.
    EXPECT_EQ(app->WaitExit(20000), 1) << Err();
    // Some of the expected texts stop at a colon: what follows there is not compared.
    EXPECT_NE(Err().find(c.said), std::string::npos) << Err();
  }
}

}  // namespace
