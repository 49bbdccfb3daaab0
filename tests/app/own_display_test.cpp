// The real program on an X server of its own (--xvfb), with no DISPLAY
// given: its keys reach its programs there, the server ends however the
// program ends (a kill of the program included), and sixteen runs started
// at once on one host each take a display of their own. The program and
// the fixtures are copies under names of this test run's own; each run's
// server is known by its folder, which is in the run's own temporary
// folder (TMPDIR), and so in its command line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "child_process.h"
#include "file_bytes.h"
#include "proc_scan.h"
#include "saved_environment.h"
#include "scripted_program.h"
#include "tied_start.h"
#include "wait_for.h"

namespace {

namespace fs = std::filesystem;

// The live processes whose command line holds the text: a run's X server,
// by the folder of its cookie.
std::vector<pid_t> LiveProcessesWithArgument(const std::string& text) {
  std::vector<pid_t> pids;
  for (pid_t pid : AllProcesses()) {
    const std::string args = ReadBytes("/proc/" + std::to_string(pid) + "/cmdline");
    const char state = StateOf(pid);
    if (args.find(text) != std::string::npos && state != 0 && state != 'Z') pids.push_back(pid);
  }
  return pids;
}

class OwnDisplay : public testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy_file(TESSARIN_EXE, work / exe);
    fs::copy_file(XKEYLOG_EXE, work / logger);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("XAUTHORITY");
    setenv("XKEYLOG_SIZE", "300x200", 1);
  }
  void TearDown() override {
    for (const std::string& name : {exe, logger}) {
      for (pid_t pid : LiveProcessesNamed(name)) kill(pid, SIGKILL);
    }
    for (pid_t pid : LiveProcessesWithArgument(work.string())) kill(pid, SIGKILL);
    fs::remove_all(work);
  }

  // A run's own folder, its list naming the key logger, and its temporary
  // folder, where its server's folder goes.
  fs::path RunFolder(const std::string& name) {
    const fs::path dir = work / name;
    fs::create_directories(dir / "tmp");
    WriteBytes(dir / "L", "1\r\n" + (work / logger).string() + "\r\nAB\r\n\r\n\r\n" + logger + "\r\n");
    return dir;
  }
  std::unique_ptr<ChildProcess> StartIn(const fs::path& dir, std::vector<std::string> args) {
    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    setenv("XKEYLOG_FILE", (dir / "keys.log").c_str(), 1);
    auto app = std::make_unique<ChildProcess>(work / exe, args, dir, dir / "err");
    return app;
  }
  static QJsonObject StartOf(const fs::path& dir) {
    const auto starts = EventsNamed(ReadProgramJournal(dir / "J"), "start");
    return starts.empty() ? QJsonObject() : starts.front();
  }
  // The live X servers of a run's: their cookies are in its temporary folder.
  static std::vector<pid_t> ServersOf(const fs::path& dir) {
    return LiveProcessesWithArgument((dir / "tmp" / "tessarin-xvfb-").string());
  }
  std::vector<fs::path> ServerFoldersLeft(const fs::path& dir) const {
    std::vector<fs::path> left;
    // Qt keeps a runtime folder of its own there too, where XDG_RUNTIME_DIR is not set.
    for (const auto& entry : fs::directory_iterator(dir / "tmp")) {
      if (entry.path().filename().string().starts_with("tessarin-xvfb-")) left.push_back(entry.path());
    }
    return left;
  }

  SavedEnvironment saved{{"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "TMPDIR", "XKEYLOG_FILE", "XKEYLOG_SIZE"}};
  std::string run = std::to_string(getpid()) + "-" + std::to_string(counter_++);
  fs::path work = fs::temp_directory_path() / ("tessarin-own-display-" + run);
  std::string exe = "tessarin-xvfb-" + run;
  std::string logger = "xkl-" + run;
  static inline int counter_ = 0;
};

TEST_F(OwnDisplay, ARunWithoutADisplayTypesIntoItsProgramOnItsOwnServer) {
  const fs::path dir = RunFolder("one");
  auto app = StartIn(dir, {"--xvfb", "--list", "L", "--minutes", "5", "--delay", "0", "--seed", "3", "--start",
                           "--journal", "J", "--quit-at-end"});
  ASSERT_TRUE(WaitFor([&] { return ReadBytes(dir / "keys.log").find("\nkey ") != std::string::npos; }, 20000))
      << ReadBytes(dir / "err");
  const QJsonObject start = StartOf(dir);
  EXPECT_EQ(start["desktop"], "x11");
  EXPECT_TRUE(start["display"].toString().startsWith(":")) << start["display"].toString().toStdString();
  EXPECT_EQ(start["own_display"], true);
  ASSERT_EQ(ServersOf(dir).size(), 1u) << "its server, and one only";

  app->Signal(SIGTERM);
  EXPECT_EQ(app->WaitExit(15000), 128 + SIGTERM) << ReadBytes(dir / "err");
  EXPECT_EQ(ReadBytes(dir / "err"), "") << "nothing of the server's on the program's stderr";
  std::size_t reached = 0;
  for (const auto& key : EventsNamed(ReadProgramJournal(dir / "J"), "key")) {
    if (key["pid"].toInt() > 0) ++reached;
  }
  EXPECT_GT(reached, 0u) << "keys that the logger's window took, by the journal";
  EXPECT_TRUE(ServersOf(dir).empty()) << "the server ended with the program";
  EXPECT_TRUE(ServerFoldersLeft(dir).empty()) << "its cookie's folder is gone";
  EXPECT_TRUE(LiveProcessesNamed(logger).empty());
}

// A kill that the program cannot see coming: its server goes all the same
// (the system's signal as the program dies, the guardian's end of it), and
// so does the cookie's folder and the run's program.
TEST_F(OwnDisplay, AKillOfTheProgramTakesItsServerWithIt) {
  const fs::path dir = RunFolder("killed");
  auto app = StartIn(dir, {"--xvfb", "--list", "L", "--minutes", "5", "--delay", "0", "--start", "--journal", "J",
                           "--quit-at-end"});
  ASSERT_TRUE(WaitFor([&] { return !LiveProcessesNamed(logger).empty(); }, 20000)) << ReadBytes(dir / "err");
  const auto servers = ServersOf(dir);
  ASSERT_EQ(servers.size(), 1u);
  EXPECT_EQ(ReadBytes("/proc/" + std::to_string(servers[0]) + "/cmdline").find("TESSARIN_INSTANCE"), std::string::npos);
  EXPECT_EQ(ReadBytes("/proc/" + std::to_string(servers[0]) + "/environ").find("TESSARIN_INSTANCE="), std::string::npos)
      << "the server bears no run's mark";
  app->Signal(SIGKILL);
  EXPECT_EQ(app->WaitExit(15000), 128 + SIGKILL);
  EXPECT_TRUE(WaitFor([&] { return ServersOf(dir).empty(); })) << "the server";
  EXPECT_TRUE(WaitFor([&] { return ServerFoldersLeft(dir).empty(); })) << "the cookie's folder";
  EXPECT_TRUE(WaitFor([&] { return LiveProcessesNamed(logger).empty() && LiveProcessesNamed(exe).empty(); }))
      << "the run's program and the guardian";
}

// A terminal's Ctrl+C goes to its whole foreground process group: the run
// stops as the signal asks, and its server, in a session of its own, is
// not taken from it first (which would end the run as a lost display).
TEST_F(OwnDisplay, ACtrlCToTheProgramsGroupStopsTheRunNotItsServer) {
  const fs::path dir = RunFolder("interrupted");
  setenv("TMPDIR", (dir / "tmp").c_str(), 1);
  setenv("XKEYLOG_FILE", (dir / "keys.log").c_str(), 1);
  TiedStart start;
  start.argv = {(work / exe).string(), "--xvfb", "--list", "L", "--minutes", "5", "--delay", "0", "--start",
                "--journal", "J", "--quit-at-end"};
  start.dir = dir;
  start.err = dir / "err";
  start.newSession = true;  // the group a terminal would signal
  const pid_t app = StartTied(start);
  ASSERT_GT(app, 0);
  ASSERT_TRUE(WaitFor([&] { return !LiveProcessesNamed(logger).empty(); }, 20000)) << ReadBytes(dir / "err");
  kill(-app, SIGINT);
  int status = 0;
  ASSERT_TRUE(WaitFor([&] { return waitpid(app, &status, WNOHANG) == app; }, 15000)) << ReadBytes(dir / "err");
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT) << ReadBytes(dir / "err");
  const auto stops = EventsNamed(ReadProgramJournal(dir / "J"), "stop");
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0]["by"], "signal");
  EXPECT_TRUE(WaitFor([&] { return ServersOf(dir).empty(); }));
}

// Sixteen runs started at once, each with a journal, all on their servers
// together (each has launched its program before any is stopped): every one
// ends as its signal asks, on a display that no other took.
TEST_F(OwnDisplay, SixteenRunsAtOnceEachTakeADisplayOfTheirOwn) {
  constexpr int kRuns = 16;
  std::vector<fs::path> dirs;
  std::vector<std::unique_ptr<ChildProcess>> apps;
  for (int i = 0; i < kRuns; ++i) {
    dirs.push_back(RunFolder("run" + std::to_string(i)));
    apps.push_back(StartIn(dirs.back(), {"--xvfb", "--list", "L", "--minutes", "1", "--delay", "0", "--seed",
                                         std::to_string(i), "--start", "--journal", "J", "--quit-at-end"}));
  }
  const auto launched = [&](int i) { return EventsNamed(ReadProgramJournal(dirs[i] / "J"), "launch").size() == 1; };
  for (int i = 0; i < kRuns; ++i) {
    EXPECT_TRUE(WaitFor([&] { return launched(i); }, 30000)) << "run " << i << ": " << ReadBytes(dirs[i] / "err");
  }
  for (int i = 0; i < kRuns; ++i) EXPECT_EQ(ServersOf(dirs[i]).size(), 1u) << "run " << i << "'s server";
  for (auto& app : apps) app->Signal(SIGTERM);
  std::set<std::string> displays;
  for (int i = 0; i < kRuns; ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    EXPECT_EQ(apps[i]->WaitExit(30000), 128 + SIGTERM) << ReadBytes(dirs[i] / "err");
    EXPECT_EQ(ReadBytes(dirs[i] / "err"), "");
    const QJsonObject start = StartOf(dirs[i]);
    EXPECT_EQ(start["own_display"], true);
    displays.insert(start["display"].toString().toStdString());
    EXPECT_TRUE(ServerFoldersLeft(dirs[i]).empty());
  }
  EXPECT_EQ(displays.size(), static_cast<std::size_t>(kRuns)) << "no two runs on one display";
  for (int i = 0; i < kRuns; ++i) EXPECT_TRUE(ServersOf(dirs[i]).empty()) << "run " << i << "'s server ended";
}

}  // namespace
