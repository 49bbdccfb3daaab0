// What a script is told before and while a run harms nothing: options that
// name one file twice are refused before anything is written, outputs that
// cannot be written where they are named are refused before the run, a launch that
// fails is journaled and told once with status 3, a dry run finds the
// launches that would fail, -display is the display of everything the run
// does, and the programs get the environment the program was given.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QJsonArray>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "fifo.h"
#include "proc_scan.h"
#include "scratch_mount.h"
#include "scripted_app.h"
#include "wait_for.h"

namespace {

namespace fs = std::filesystem;

using ScriptedChecks = ScriptedAppTest;

// The files in the folder and their bytes.
std::map<std::string, std::string> FolderBytes(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (fs::is_symlink(entry.symlink_status())) {
      files[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (fs::is_directory(entry.status())) {
      files[name] = "folder of " + std::to_string(std::distance(fs::directory_iterator(entry), fs::directory_iterator()));
    } else if (!fs::is_regular_file(entry.status())) {
      files[name] = "neither file nor folder";  // a FIFO is not read: that would wait for a writer
    } else {
      files[name] = ReadBytes(entry.path());
    }
  }
  return files;
}

struct ClashCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string said;  // for a refusal
};

// Each row runs the program in a folder holding the list "L.sps", the usual
// list "Programs.sps", a symbolic and a hard link to "L.sps" and a link to
// a file not there yet. A refused line leaves the folder as it was.
TEST_F(ScriptedChecks, OptionsThatNameOneFileTwiceAreRefusedBeforeAnythingIsWritten) {
  const std::string list = "1\r\n/bin/true\r\n\r\n\r\n\r\ntrue\r\n";
  WriteBytes(work / "L.sps", list);
  WriteBytes(work / "Programs.sps", list);
  fs::create_symlink("L.sps", work / "link");
  fs::create_hard_link(work / "L.sps", work / "hard");
  fs::create_symlink("fresh", work / "dangling");
  fs::create_directories(work / "sub");
  const ClashCase cases[] = {
      {"journal on the list", {"--list", "L.sps", "--journal", "L.sps"}, 2,
       "параметры «--list L.sps» и «--journal L.sps» называют один и тот же файл"},
      {"report on the list", {"--list", "L.sps", "--report", "L.sps"}, 2, "«--list L.sps» и «--report L.sps»"},
      {"journal and report on one new file", {"--list", "L.sps", "--report", "x", "--journal", "x"}, 2,
       "«--report x» и «--journal x»"},
      {"journal on the usual list by another case", {"--journal", "PROGRAMS.SPS"}, 2,
       "«--list» (без него Programs.sps) и «--journal PROGRAMS.SPS»"},
      {"outputs that differ in case alone", {"--list", "L.sps", "--report", "out.txt", "--journal", "OUT.TXT"}, 2,
       "«--report out.txt» и «--journal OUT.TXT»"},
      {"report through a symbolic link to the list", {"--list", "L.sps", "--report", "link"}, 2,
       "«--list L.sps» и «--report link»"},
      {"journal on a hard link of the list", {"--list", "L.sps", "--journal", "hard"}, 2,
       "«--list L.sps» и «--journal hard»"},
      {"journal through a link to a file not there yet", {"--list", "L.sps", "--report", "fresh", "--journal",
                                                          "dangling"}, 2, "«--report fresh» и «--journal dangling»"},
      {"the list spelled another way", {"--list", "sub/../L.sps", "--report", (work / "L.sps").string()}, 2,
       "называют один и тот же файл"},
      {"JUnit report on the journal", {"--list", "L.sps", "--journal", "J", "--junit", "J"}, 2,
       "«--journal J» и «--junit J»"},
      {"HTML report on the list", {"--list", "L.sps", "--html", "link"}, 2, "«--list L.sps» и «--html link»"},
      {"reports from a journal onto the journal", {"--from-journal", "L.sps", "--html", "hard"}, 2,
       "«--from-journal L.sps» и «--html hard»"},
      {"every output on the null device", {"--list", "L.sps", "--report", "/dev/null", "--journal", "/dev/null"}, 0,
       ""},
      {"distinct files", {"--list", "L.sps", "--report", "R", "--journal", "sub/R"}, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = FolderBytes(work);
    std::vector<std::string> args = c.args;
    // Reports from a journal take no run's options.
    if (std::find(args.begin(), args.end(), "--from-journal") == args.end()) {
      args.insert(args.end(), {"--minutes", "0", "--delay", "0", "--start", "--dry-run", "--quit-at-end"});
    }
    auto app = Start(args);
    EXPECT_EQ(app->WaitExit(20000), c.status) << Err();
    if (c.status == 2) {
      EXPECT_NE(Err().find(c.said), std::string::npos) << Err();
      auto after = FolderBytes(work);
      after.erase("err");
      auto expected = before;
      expected.erase("err");
      EXPECT_EQ(after, expected) << "nothing written";
    } else {
      EXPECT_EQ(Err(), "");
      EXPECT_EQ(ReadBytes(work / "L.sps"), list);
    }
    fs::remove(work / "R");
    fs::remove(work / "sub" / "R");
  }
}

std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

struct OutputCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string said;     // for a refusal: the whole line
  std::string written;  // for a run: the file that holds the report afterwards
};

// The report, the JUnit and the HTML reports are saved once the run is over:
// each is checked where it is named before anything begins, as the safe
// write would write it. The folder holds a folder, a read-only mount with a
// file in it and a file of the test's own mounted over another one there
// (a file that may be written in place where nothing new can be made), a
// FIFO that the test reads, and an existing file. A refused line leaves the
// folder as it was.
TEST_F(ScriptedChecks, OutputsThatCannotBeWrittenWhereTheyAreNamedAreRefusedBeforeTheRun) {
  WriteBytes(work / "L", "1\r\n/bin/true\r\n\r\n\r\n\r\ntrue\r\n");
  WriteBytes(work / "old.txt", "old");
  WriteBytes(work / "lent", "lent");
  WriteBytes(work / "J", "{\"ms\":0,\"tick\":0,\"event\":\"start\",\"list\":\"L\"}\n");
  fs::create_directories(work / "sub");
  ScratchMount readOnly(work / "ro", "size=64k");
  if (!readOnly.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  WriteBytes(work / "ro" / "r.html", "kept");
  WriteBytes(work / "ro" / "in-place", "");
  ASSERT_TRUE(readOnly.MakeReadOnly());
  BindMount lent(work / "lent", work / "ro" / "in-place");
  ASSERT_TRUE(lent.Mounted());
  Fifo fifo(work / "fifo");
  ASSERT_TRUE(fifo.Made());
  // A reader, as a pipe to another program would be: the report goes to it.
  const int reader = open((work / "fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);

  const OutputCase cases[] = {
      {"a report that names a folder", {"--report", "sub"}, 2, "параметр «--report sub» называет каталог, а не файл", ""},
      {"a JUnit report in a folder not there", {"--junit", "nodir/j.xml"}, 2,
       "параметр «--junit nodir/j.xml» называет файл в каталоге, которого нет", ""},
      {"an HTML report on a read-only mount", {"--html", "ro/new.html"}, 2,
       "параметр «--html ro/new.html» называет файл, который нельзя записать: файловая система только для чтения", ""},
      {"a file there already, on the read-only mount", {"--report", "ro/r.html"}, 2,
       "параметр «--report ro/r.html» называет файл, который нельзя записать: файловая система только для чтения", ""},
      {"the first that cannot, in the table's order", {"--html", "sub", "--report", "nodir/r"}, 2,
       "параметр «--report nodir/r» называет файл в каталоге, которого нет", ""},
      {"reports from a journal into a folder not there", {"--from-journal", "J", "--junit", "nodir/j.xml"}, 2,
       "параметр «--junit nodir/j.xml» называет файл в каталоге, которого нет", ""},
      {"reports from a journal onto a folder", {"--from-journal", "J", "--junit", "j.xml", "--html", "sub"}, 2,
       "параметр «--html sub» называет каталог, а не файл", ""},
      {"every output on the null device", {"--report", "/dev/null", "--junit", "/dev/null", "--html", "/dev/null"},
       0, "", ""},
      {"an HTML report into a FIFO", {"--html", "fifo"}, 0, "", ""},
      {"a report over an existing file", {"--report", "old.txt"}, 0, "", "old.txt"},
      {"a file that may be written in place where its folder takes none", {"--junit", "ro/in-place"}, 0, "",
       "lent"},
      {"reports from a journal into a FIFO", {"--from-journal", "J", "--html", "fifo"}, 0, "", ""},
  };
  std::string piped;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = FolderBytes(work);
    std::vector<std::string> args = c.args;
    if (std::find(args.begin(), args.end(), "--from-journal") == args.end()) {
      args.insert(args.end(), {"--list", "L", "--minutes", "0", "--delay", "0", "--start", "--dry-run",
                               "--quit-at-end"});
    }
    // The FIFO is read while the program runs, as its reader would.
    char buffer[4096];
    const auto drain = [&] {
      for (long n; (n = read(reader, buffer, sizeof buffer)) > 0;) piped.append(buffer, static_cast<std::size_t>(n));
    };
    auto app = Start(args);
    EXPECT_EQ(app->WaitExit(20000, drain), c.status) << Err();
    drain();
    if (c.status == 2) {
      const std::string name = exe.filename().string();
      EXPECT_EQ(Err(), name + ": " + c.said + "; список параметров: " + name + " --help\n");
      auto after = FolderBytes(work);
      after.erase("err");
      auto expected = before;
      expected.erase("err");
      EXPECT_EQ(after, expected) << "nothing written";
    } else {
      EXPECT_EQ(Err(), "");
      if (!c.written.empty()) {
        EXPECT_NE(ReadBytes(work / c.written), before.at(c.written)) << "written";
      }
    }
  }
  close(reader);
  EXPECT_EQ(CountOf(piped, "</html>"), 2u) << "the run's report and the one from the journal, through the FIFO";
  EXPECT_EQ(ReadBytes(work / "ro" / "r.html"), "kept");
}

// A launch that fails is journaled with its reason, told once on stderr,
// and makes the status 3; a program that starts is neither.
TEST_F(ScriptedChecks, FailedLaunchesAreJournaledToldOnceAndTheStatusIsThree) {
  const std::string good = Copy(XKEYLOG_EXE, "xkl-good");
  setenv("XKEYLOG_FILE", (work / "keys.log").c_str(), 1);
  const std::string missing = "missing-" + run;
  const std::string noDir = (work / "no-dir" / "prog").string();
  WriteBytes(work / "L", "3\r\n" + missing + "\r\nA\r\n\r\n\r\n" + missing + "\r\n" + noDir + "\r\nA\r\n\r\n\r\nprog\r\n" +
                             (work / good).string() + "\r\nA\r\n\r\n\r\n" + good + "\r\n");
  auto app = Start({"--list", "L", "--minutes", "0", "--delay", "0", "--start", "--journal", "J", "--quit-at-end"});
  EXPECT_EQ(app->WaitExit(20000), 3) << Err();

  const auto launches = EventsNamed(ReadProgramJournal(work / "J"), "launch");
  ASSERT_EQ(launches.size(), 3u);
  EXPECT_EQ(launches[0]["result"], 2);
  EXPECT_EQ(launches[0]["failed"], true);
  EXPECT_EQ(launches[0]["error"], "файл не найден (2)");
  EXPECT_EQ(launches[1]["result"], 3);
  EXPECT_EQ(launches[1]["error"], "путь не найден (3)");
  EXPECT_GT(launches[2]["result"].toInt(), 32);
  EXPECT_FALSE(launches[2].contains("failed"));
  EXPECT_FALSE(launches[2].contains("error"));
  const std::string name = exe.filename().string();
  EXPECT_EQ(Err(), name + ": запуск «" + missing + "» не удался: файл не найден (2)\n" + name + ": запуск «" + noDir +
                       "» не удался: путь не найден (3)\n");
}

struct DryCase {
  const char* name;
  std::string command;
  bool handlerOnPath;  // a default handler, xdg-open, on PATH
  int status;
  int result;  // the launch's result when it would fail; 0 when it would start
};

// The dry run starts nothing, and finds what each launch would find: a bare
// name on PATH or in the working directory, a file that exists and can be
// run, a URL or a document with a handler.
TEST_F(ScriptedChecks, ADryRunFindsTheLaunchesThatWouldFail) {
  const std::string here = Copy(XKEYLOG_EXE, "xkl-here");
  fs::create_directories(work / "bin");
  fs::create_directories(work / "handler");
  const std::string onPath = "on-path-" + run;
  fs::copy_file(XKEYLOG_EXE, work / "bin" / onPath);
  WriteBytes(work / "handler" / "xdg-open", "#!/bin/sh\ntouch '" + (work / "handler-ran").string() + "'\n");
  fs::permissions(work / "handler" / "xdg-open", fs::perms::owner_all);
  WriteBytes(work / "notes.txt", "text\n");
  WriteBytes(work / "plain", "not to be run\n");
  const DryCase cases[] = {
      {"a bare name found nowhere", "missing-" + run, true, 3, 2},
      {"a path whose folder is missing", (work / "no-dir" / "x").string(), true, 3, 3},
      {"a bare name on PATH", onPath, false, 0, 0},
      {"a bare name in the working directory", here, false, 0, 0},
      {"a program by its path", (work / here).string(), false, 0, 0},
      {"a URL with a handler", "http://example.invalid/", true, 0, 0},
      {"a URL without one", "http://example.invalid/", false, 3, 31},
      {"a document without a handler", "notes.txt", false, 3, 31},
      {"a file that may not be run, without a handler", (work / "plain").string(), false, 3, 31},
  };
  const std::string oldPath = std::getenv("PATH");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(work / "J");
    setenv("PATH", ((work / "bin").string() + (c.handlerOnPath ? ":" + (work / "handler").string() : "")).c_str(), 1);
    WriteBytes(work / "L", "1\r\n" + c.command + "\r\nA\r\n\r\n\r\nnothing-" + run + "\r\n");
    auto app = Start({"--list", "L", "--minutes", "0", "--delay", "0", "--start", "--dry-run", "--journal", "J",
                      "--quit-at-end"});
    const auto status = app->WaitExit(20000);
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(status, c.status) << Err();
    const auto launches = EventsNamed(ReadProgramJournal(work / "J"), "launch");
    ASSERT_EQ(launches.size(), 1u);
    if (c.result != 0) {
      EXPECT_EQ(launches[0]["result"], c.result);
      EXPECT_EQ(launches[0]["failed"], true);
      EXPECT_NE(Err().find("» не удастся: "), std::string::npos) << Err();
    } else {
      EXPECT_GT(launches[0]["result"].toInt(), 32);
      EXPECT_EQ(Err(), "");
    }
    EXPECT_TRUE(launches[0]["pid"].isNull()) << "nothing was started";
  }
  EXPECT_TRUE(LiveProcessesNamed(here).empty() && LiveProcessesNamed(onPath).empty());
  EXPECT_FALSE(fs::exists(work / "handler-ran")) << "not even the handler";
}

// The environment of a process, variable by variable.
std::map<std::string, std::string> EnvironmentOf(pid_t pid) {
  std::map<std::string, std::string> variables;
  std::ifstream in("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
  for (std::string entry; std::getline(in, entry, '\0');) {
    const auto equals = entry.find('=');
    if (equals != std::string::npos) variables[entry.substr(0, equals)] = entry.substr(equals + 1);
  }
  return variables;
}

// With -display the window, the stop key, the keys, the window registry
// and the launched programs are all on that display, whatever DISPLAY says.
// The launched program gets the environment the program was given, with no
// variable of Qt's added, and a normal run prints nothing.
TEST_F(ScriptedChecks, DisplayOptionIsTheDisplayOfEverythingAndTheProgramsGetTheEnvironmentGiven) {
  const std::string program = Copy(XKEYLOG_EXE, "xkl-display");
  setenv("XKEYLOG_FILE", (work / "keys.log").c_str(), 1);
  WriteList({program}, "QW");
  const std::string environmentDisplay = x.Display();
  XvfbServer other;  // sets DISPLAY to itself; the program is told of it by -display alone
  setenv("DISPLAY", environmentDisplay.c_str(), 1);
  setenv("TESSARIN_TEST_GIVEN", "kept", 1);
  unsetenv("QT_ENABLE_HIGHDPI_SCALING");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string oldRuntime = runtime ? runtime : "";
  unsetenv("XDG_RUNTIME_DIR");

  auto app = Start({"-display", other.Display(), "--list", "L", "--minutes", "5", "--delay", "0", "--start",
                    "--journal", "J"});
  pid_t launched = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        const auto pids = LiveProcessesNamed(program);
        if (pids.size() == 1) launched = pids[0];
        const auto keys = EventsNamed(ReadProgramJournal(work / "J"), "key");
        return launched != 0 && keys.size() >= 5 && ReadBytes(work / "keys.log").find("key ") != std::string::npos;
      },
      20000))
      << Err();
  const auto environment = EnvironmentOf(launched);
  EXPECT_EQ(environment.count("DISPLAY") ? environment.at("DISPLAY") : "", other.Display());
  EXPECT_EQ(environment.count("TESSARIN_TEST_GIVEN") ? environment.at("TESSARIN_TEST_GIVEN") : "", "kept");
  EXPECT_EQ(environment.count("QT_ENABLE_HIGHDPI_SCALING"), 0u) << "Qt's setting stays the program's own";
  EXPECT_EQ(environment.count("XDG_RUNTIME_DIR"), 0u);
  const auto keys = EventsNamed(ReadProgramJournal(work / "J"), "key");
  EXPECT_EQ(keys.back()["pid"], launched) << "the window registry follows the display the program is on";
  EXPECT_EQ(keys.back()["last"], true);

  CommandOutput("DISPLAY=" + other.Display() + " xdotool key ctrl+shift+Pause");
  ASSERT_TRUE(WaitFor([&] { return !EventsNamed(ReadProgramJournal(work / "J"), "stop").empty(); }, 10000))
      << "the stop key is held on that display: " << Err();
  EXPECT_EQ(EventsNamed(ReadProgramJournal(work / "J"), "stop")[0]["by"], "stop key");
  app->Signal(SIGTERM);
  EXPECT_EQ(app->WaitExit(10000), 143);
  EXPECT_EQ(Err(), "") << "no warning on a normal run";
  unsetenv("TESSARIN_TEST_GIVEN");
  if (!oldRuntime.empty()) setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
}

// The stop key pressed in the pause after the first of two launches: the
// pause ends, the second program is never launched, the run stops.
TEST_F(ScriptedChecks, AStopKeyThatCutsAPauseShortLaunchesNothingMore) {
  const std::string first = Copy(XKEYLOG_EXE, "xkl-first"), second = Copy(XKEYLOG_EXE, "xkl-second");
  setenv("XKEYLOG_FILE", (work / "keys.log").c_str(), 1);
  WriteList({first, second});
  auto app = Start({"--list", "L", "--minutes", "5", "--delay", "25", "--start", "--journal", "J", "--report", "R",
                    "--quit-at-end"});
  ASSERT_TRUE(WaitFor([&] { return ReadBytes(work / "keys.log").find("ready") != std::string::npos; }, 15000)) << Err();
  Keys("ctrl+shift+Pause");
  EXPECT_EQ(app->WaitExit(10000), 0) << Err();
  const auto journal = ReadProgramJournal(work / "J");
  EXPECT_EQ(EventsNamed(journal, "launch").size(), 1u);
  EXPECT_EQ(CountStarting(ReportLines(work / "R"), "Запуск "), 1u);
  EXPECT_TRUE(LiveProcessesNamed(second).empty());
  EXPECT_EQ(EventsNamed(journal, "kill").size(), 2u) << "each slot's kill, once";
  EXPECT_EQ(EventsNamed(journal, "close").size(), 2u) << "each slot's close request, once";
}

}  // namespace
