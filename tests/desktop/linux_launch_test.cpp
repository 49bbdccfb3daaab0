// What a launch on the Linux desktop starts, and how it ends: names in code
// page 1251, the whole "open" verb, the close request to every window of
// the launch, the end of its session, and the one watcher that reaps.
// Every program started here has a name of this test run's own.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "child_process.h"
#include "file_bytes.h"
#include "main/desktop/terminate_by_image_name.h"
#include "platform/desktop/linux/linux_desktop.h"
#include "platform/desktop/linux/process_table.h"
#include "platform/text/cp1251.h"
#include "proc_scan.h"
#include "wait_for.h"
#include "x_window_of_pid.h"
#include "xvfb_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using desktop::LinuxDesktop;
using desktop::ProcessEntry;

// A suffix that makes this run's names its own.
const std::string kRun = std::to_string(getpid());

bool Alive(pid_t pid) { return StateOf(pid) != 0 && StateOf(pid) != 'Z'; }

int ThreadCount() {
  int count = 0;
  for ([[maybe_unused]] const auto& task : fs::directory_iterator("/proc/self/task")) ++count;
  return count;
}


// Starts a program as a child with exactly the given process number, as the
// leader of a session of its own, so that it also takes the session number
// of the launch that had its process number; -1 when the number is taken or
// may not be chosen here.
pid_t StartWithPid(pid_t wanted, const std::string& program, const std::vector<std::string>& environment) {
  struct CloneArgs {  // the kernel's clone_args up to set_tid_size
    std::uint64_t flags, pidfd, child_tid, parent_tid, exit_signal, stack, stack_size, tls, set_tid, set_tid_size;
  };
  std::vector<char*> envp;
  for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t tid[1] = {wanted};
  CloneArgs args{};
  args.exit_signal = SIGCHLD;
  args.set_tid = reinterpret_cast<std::uintptr_t>(tid);
  args.set_tid_size = 1;
  const long pid = syscall(SYS_clone3, &args, sizeof args);
  if (pid == 0) {
    setsid();
    execve(program.c_str(), argv, envp.data());
    _exit(127);
  }
  return static_cast<pid_t>(pid);
}

void WriteScript(const fs::path& path, const std::string& body) {
  WriteBytes(path, "#!/bin/sh\n" + body);
  fs::permissions(path, fs::perms::owner_all);
}

class LinuxLaunchTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tessarin-launch-" + kRun);
    fs::create_directories(dir);
    logPath = dir / "xkeylog.log";
    setenv("XKEYLOG_FILE", logPath.c_str(), 1);
    oldPath = std::getenv("PATH");
    oldDir = fs::current_path();
  }
  void TearDown() override {
    for (pid_t pid : spared) kill(-pid, SIGKILL);
    for (pid_t pid : spared) waitpid(pid, nullptr, 0);
    for (const auto& launched : launches) desk.EndLaunch(launched);
    for (const auto& launched : launches) Over(launched);
    fs::current_path(oldDir);
    setenv("PATH", oldPath.c_str(), 1);
    unsetenv("XKEYLOG_NO_PID");
    fs::remove_all(dir);
  }

  // A copy of the X test fixture under a name of this run's own.
  fs::path Logger(const std::string& name) {
    const fs::path path = dir / name;
    fs::copy_file(XKEYLOG_DIR "/xkeylog", path, fs::copy_options::overwrite_existing);
    return path;
  }
  std::uint32_t Launch(const std::string& file) {
    const std::uint32_t launched = desk.Launch(file);
    if (launched > 32) launches.push_back(launched);
    return launched;
  }
  pid_t Pid(std::uint32_t launched) {
    const auto launch = desk.LaunchOf(launched);
    return launch ? launch->pid : 0;
  }
  bool Over(std::uint32_t launched) {
    return WaitFor([&] { return desk.LaunchOf(launched) && desk.LaunchOf(launched)->over; });
  }
  bool Logged(const fs::path& log, const std::string& line, int milliseconds = 5000) {
    return WaitFor(
        [&] {
          std::ifstream in(log);
          for (std::string l; std::getline(in, l);) {
            if (l == line) return true;
          }
          return false;
        },
        milliseconds);
  }
  // Whether no program of this test's launches is left a zombie.
  bool NoZombieLeft() {
    return WaitFor([&] {
      for (pid_t zombie : ZombieChildrenOf(getpid())) {
        for (auto launched : launches) {
          if (Pid(launched) == zombie) return false;
        }
      }
      return true;
    });
  }
  std::optional<ProcessEntry> EntryOf(pid_t pid) {
    std::optional<ProcessEntry> found;
    const auto snapshot = desk.CreateProcessSnapshot();
    ProcessEntry e;
    for (bool more = desk.ProcessFirst(snapshot, e); more; more = desk.ProcessNext(snapshot, e)) {
      if (e.processId == static_cast<std::uint32_t>(pid)) found = e;
    }
    desk.CloseHandle(snapshot);
    return found;
  }

  XvfbServer x;
  LinuxDesktop desk;
  fs::path dir;
  fs::path logPath;
  std::string oldPath;
  fs::path oldDir;
  std::vector<std::uint32_t> launches;
  std::vector<pid_t> spared;  // started by the test in sessions of their own
};

TEST_F(LinuxLaunchTest, CyrillicNameIsLaunchedFoundAndKilledInCodePage1251) {
  // On disk the names are UTF-8; the system hands them over in code page 1251.
  const std::string upper = "БЛОКНОТ-" + kRun;
  const std::string lower = "блокнот-" + kRun;
  Logger(upper);
  Logger(lower);
  const std::string dirAnsi = cp1251::FromUtf8(dir.string());

  const auto launchedUpper = Launch(dirAnsi + "/" + cp1251::FromUtf8(upper));
  const auto launchedUpper2 = Launch(dirAnsi + "/" + cp1251::FromUtf8(upper));
  const auto launchedLower = Launch(dirAnsi + "/" + cp1251::FromUtf8(lower));
  ASSERT_GT(launchedUpper, 32u) << "launched by its name in code page 1251";
  ASSERT_GT(launchedUpper2, 32u);
  ASSERT_GT(launchedLower, 32u);
  const pid_t pidUpper = Pid(launchedUpper), pidUpper2 = Pid(launchedUpper2), pidLower = Pid(launchedLower);
  ASSERT_TRUE(WaitFor([&] { return EntryOf(pidUpper) && EntryOf(pidUpper2) && EntryOf(pidLower); }));
  EXPECT_EQ(EntryOf(pidUpper)->exeFile, cp1251::FromUtf8(upper)) << "the snapshot speaks code page 1251";
  EXPECT_TRUE(EntryOf(pidUpper)->exactName);

  // The typed name is upper-cased by the code page, the entry only in ASCII:
  // 'БЛОКНОТ-N' and 'блокнот-N' each find one program 'БЛОКНОТ-N', and
  // neither finds the program 'блокнот-N'.
  TerminateByImageName(desk, cp1251::FromUtf8(upper));
  EXPECT_TRUE(WaitFor([&] { return !Alive(pidUpper) || !Alive(pidUpper2); }));
  TerminateByImageName(desk, cp1251::FromUtf8(lower));
  EXPECT_TRUE(WaitFor([&] { return !Alive(pidUpper) && !Alive(pidUpper2); }));
  TerminateByImageName(desk, cp1251::FromUtf8(lower));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(Alive(pidLower)) << "a lower-case Cyrillic entry matches no name";
  desk.EndLaunch(launchedLower);
  EXPECT_TRUE(WaitFor([&] { return !Alive(pidLower); })) << "the end of its launch reaches it all the same";
}

TEST_F(LinuxLaunchTest, NameWithoutACodePageFormMatchesNoName) {
  const std::string name = "prog-\xE4\xB8\xAD-" + kRun;  // a Chinese character inside
  Logger(name);
  // No text in code page 1251 names this program: it is started by hand.
  const pid_t pid = StartInOwnSession((dir / name).string());
  spared.push_back(pid);
  ASSERT_TRUE(WaitFor([&] { return EntryOf(pid).has_value(); }));
  const auto entry = *EntryOf(pid);
  EXPECT_FALSE(entry.exactName);
  EXPECT_EQ(entry.exeFile, "prog-?-" + kRun) << "shown with a stand-in";
  TerminateByImageName(desk, entry.exeFile);
  TerminateByImageName(desk, "PROG-?-" + kRun);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(Alive(pid)) << "the stand-in matches nothing";
}

TEST_F(LinuxLaunchTest, BareNameIsLookedForInTheWorkingDirectoryBeforePath) {
  const std::string name = "tcwd" + kRun;
  const fs::path pathDir = dir / "on-path";
  fs::create_directories(pathDir);
  const fs::path marker = dir / "path-copy-ran";
  WriteScript(pathDir / name, "touch '" + marker.string() + "'\n");
  setenv("PATH", (pathDir.string() + ":" + oldPath).c_str(), 1);
  Logger(name);
  fs::current_path(dir);

  const auto launched = Launch(name);
  ASSERT_GT(launched, 32u);
  EXPECT_TRUE(Logged(logPath, "ready")) << "the copy in the working directory runs";
  EXPECT_EQ(LiveProcessesNamed(name), std::vector<pid_t>{Pid(launched)});
  EXPECT_FALSE(fs::exists(marker)) << "not the one on PATH";
}

struct HandlerCase {
  const char* name;
  std::string file;      // what is launched; relative to the working directory
  std::string argument;  // what the handler is given
};

TEST_F(LinuxLaunchTest, UrlsAndDocumentsGoToTheDefaultHandlerAsOneArgument) {
  const fs::path handlerDir = dir / "handler";
  fs::create_directories(handlerDir);
  const fs::path handlerLog = dir / "handler.log";
  WriteScript(handlerDir / "xdg-open", "printf '%s|%s\\n' \"$#\" \"$1\" >> '" + handlerLog.string() + "'\n");
  setenv("PATH", (handlerDir.string() + ":" + oldPath).c_str(), 1);
  fs::current_path(dir);
  WriteBytes(dir / "notes.txt", "text\n");
  WriteBytes(dir / "-n.txt", "not an option\n");
  WriteBytes(dir / "two words.txt", "text\n");

  const HandlerCase cases[] = {
      {"file URL", "file://" + (dir / "notes.txt").string(), "file://" + (dir / "notes.txt").string()},
      {"web URL", "http://example.invalid/a?b=c&d", "http://example.invalid/a?b=c&d"},
      {"document by path", (dir / "notes.txt").string(), (dir / "notes.txt").string()},
      {"document in the working directory", "notes.txt", "notes.txt"},
      {"document with a blank", "two words.txt", "two words.txt"},
      {"name like an option", "-n.txt", "./-n.txt"},
  };
  std::size_t expected = 0;
  for (const auto& c : cases) {
    EXPECT_GT(Launch(c.file), 32u) << c.name;
    ++expected;
    ASSERT_TRUE(Logged(handlerLog, "1|" + c.argument)) << c.name;
  }
  std::ifstream in(handlerLog);
  std::size_t lines = 0;
  for (std::string l; std::getline(in, l);) ++lines;
  EXPECT_EQ(lines, expected) << "one start of the handler for each";

  // Without a handler, and for what does not exist, the codes of the shell.
  setenv("PATH", dir.c_str(), 1);
  EXPECT_EQ(desk.Launch("notes.txt"), 31u);
  EXPECT_EQ(desk.Launch("http://example.invalid/"), 31u);
  EXPECT_EQ(desk.Launch("missing-" + kRun), 2u);
  EXPECT_EQ(desk.Launch((dir / "no-dir" / "x").string()), 3u);
  WriteBytes(dir / "noexec", "not a program\n");
  fs::permissions(dir / "noexec", fs::perms::owner_all);
  EXPECT_EQ(desk.Launch((dir / "noexec").string()), 11u) << "an executable of no known format";
}

TEST_F(LinuxLaunchTest, CloseRequestReachesAWindowThatNamesNoProcess) {
  setenv("XKEYLOG_NO_PID", "1", 1);
  const auto launched = Launch(Logger("tnopid" + kRun).string());
  ASSERT_TRUE(Logged(logPath, "ready"));
  EXPECT_FALSE(desk.LaunchOf(launched)->stoppedByRun);
  desk.CloseRequest(launched);
  EXPECT_TRUE(Logged(logPath, "close"));
  EXPECT_TRUE(Over(launched));
  EXPECT_TRUE(desk.LaunchOf(launched)->stoppedByRun) << "the run asked it to end";
  EXPECT_EQ(desk.LaunchOf(launched)->status.code, 0);
  EXPECT_FALSE(desk.LaunchOf(launched)->status.signaled);
}

// The windows are looked up once, at the first close request; windows made,
// framed and destroyed afterwards are followed from the server's notices.
TEST_F(LinuxLaunchTest, CloseRequestsFollowWindowsMadeAndFramedAfterTheFirst) {
  auto start = [&](const std::string& name) {
    const fs::path log = dir / (name + ".log");
    setenv("XKEYLOG_FILE", log.c_str(), 1);
    const auto launched = Launch(Logger(name).string());
    EXPECT_TRUE(Logged(log, "ready"));
    return std::make_pair(launched, log);
  };
  // The first close request goes to a program with no window at all. (A
  // program that ended would free its client's ids for the next one.)
  WriteScript(dir / ("tquiet" + kRun), "sleep 300\n");
  const auto quiet = Launch((dir / ("tquiet" + kRun)).string());
  ASSERT_TRUE(WaitFor([&] { return !desk.LaunchOf(quiet)->ended && Pid(quiet) > 0; }));
  desk.CloseRequest(quiet);

  // A program started afterwards, whose window a frame of the test's own
  // takes in, as a window manager's would.
  const auto [framed, framedLog] = start("tframed" + kRun);
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  Window window = 0;
  ASSERT_TRUE(WaitFor([&] { return (window = WindowOfPid(d, Pid(framed))) != 0; }));
  const Window frame = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 400, 300, 0, 0, 0);
  XReparentWindow(d, window, frame, 2, 20);
  XSync(d, False);
  desk.CloseRequest(framed);
  EXPECT_TRUE(Logged(framedLog, "close"));

  // Another after the frame came and the framed program went.
  const auto [later, laterLog] = start("tlater" + kRun);
  desk.CloseRequest(later);
  EXPECT_TRUE(Logged(laterLog, "close"));
  XDestroyWindow(d, frame);
  XCloseDisplay(d);
}

TEST_F(LinuxLaunchTest, CloseRequestReachesTheWindowsOfWhatALauncherLeftRunning) {
  // The launcher starts the program and ends at once, as xdg-open and
  // desktop launchers do; its session goes on with the program in it.
  const fs::path program = Logger("tviaL" + kRun);
  WriteScript(dir / ("tlaunch" + kRun), "'" + program.string() + "' &\nexit 0\n");
  const auto launched = Launch((dir / ("tlaunch" + kRun)).string());
  ASSERT_TRUE(Logged(logPath, "ready"));
  ASSERT_TRUE(WaitFor([&] { return desk.LaunchOf(launched)->ended; })) << "the launcher itself is gone";
  EXPECT_FALSE(desk.LaunchOf(launched)->over) << "its program still runs";
  desk.CloseRequest(launched);
  EXPECT_TRUE(Logged(logPath, "close"));
  EXPECT_TRUE(Over(launched)) << "over once the program went";
  EXPECT_TRUE(NoZombieLeft());
}

TEST_F(LinuxLaunchTest, EndOfALaunchReachesScriptsAndForksAndSparesOtherSessions) {
  // A script that ignores the polite signal, and one that forks two
  // programs and ends, leaving them in its session.
  const std::string stubborn = "tsig" + kRun;
  const std::string forker = "tfork" + kRun;
  const std::string child = "tkid" + kRun;
  WriteScript(dir / stubborn, "trap '' TERM HUP INT\nwhile :; do sleep 1; done\n");
  fs::copy_file("/bin/sleep", dir / child);
  WriteScript(dir / forker, "trap '' TERM HUP INT\n'" + (dir / child).string() + "' 300 &\n'" +
                                (dir / child).string() + "' 300 &\nexit 0\n");
  // The same programs in a session of their own, which no launch ends.
  spared.push_back(StartInOwnSession((dir / stubborn).string()));
  spared.push_back(StartInOwnSession((dir / child).string(), {"300"}));

  const auto a = Launch((dir / stubborn).string());
  const auto b = Launch((dir / forker).string());
  ASSERT_TRUE(WaitFor([&] { return LiveProcessesCalled(stubborn).size() == 2 && LiveProcessesNamed(child).size() == 3; }));
  ASSERT_TRUE(WaitFor([&] { return desk.LaunchOf(b)->ended; }));
  EXPECT_EQ(desk.LaunchOf(b)->status.code, 0);
  EXPECT_FALSE(desk.LaunchOf(b)->over);

  // The kill by name finds nothing: a script's executable is the shell.
  TerminateByImageName(desk, stubborn);
  TerminateByImageName(desk, forker);
  desk.EndLaunch(a);
  desk.EndLaunch(b);
  EXPECT_TRUE(Over(a));
  EXPECT_TRUE(Over(b));
  EXPECT_EQ(LiveProcessesCalled(stubborn), std::vector<pid_t>{spared[0]});
  EXPECT_EQ(LiveProcessesNamed(child), std::vector<pid_t>{spared[1]});
  EXPECT_TRUE(desk.LaunchOf(a)->stoppedByRun);
  EXPECT_TRUE(desk.LaunchOf(a)->status.signaled);
  EXPECT_EQ(desk.LaunchOf(a)->status.code, SIGKILL);
  EXPECT_TRUE(NoZombieLeft());

  desk.EndLaunch(a);  // over: nothing left to reach
  EXPECT_TRUE(Alive(spared[0]));
}

// A helper that a program starts in a session of its own (a daemon) leaves
// the launch's session, but not its mark: the launch's end reaches it, the
// end of the leftovers reaches every launch's, and neither reaches a
// process that bears another desktop's mark or none.
TEST_F(LinuxLaunchTest, WhatLeftItsSessionEndsWithItsLaunchAndEveryLaunchsWithTheLeftovers) {
  const std::string daemon = "tdkid" + kRun;
  const std::string starter = "tdaemon" + kRun;
  fs::copy_file("/bin/sleep", dir / daemon);
  WriteScript(dir / starter, "setsid '" + (dir / daemon).string() + "' 300 &\nexit 0\n");
  spared.push_back(StartInOwnSession((dir / daemon).string(), {"300"}));
  setenv(LinuxDesktop::kMarkVariable, "another-desktop", 1);
  spared.push_back(StartInOwnSession((dir / daemon).string(), {"300"}));
  unsetenv(LinuxDesktop::kMarkVariable);

  const auto a = Launch((dir / starter).string());
  const auto b = Launch((dir / starter).string());
  ASSERT_TRUE(WaitFor([&] { return LiveProcessesNamed(daemon).size() == 4; }));
  auto launchOf = [&](pid_t pid) {
    const auto number = desktop::linux_impl::EnvironmentVariableOf(pid, desktop::linux_impl::kLaunchVariable);
    return number.value.value_or("");
  };
  pid_t ofA = 0, ofB = 0;
  for (pid_t pid : LiveProcessesNamed(daemon)) {
    if (launchOf(pid) == std::to_string(a)) ofA = pid;
    if (launchOf(pid) == std::to_string(b)) ofB = pid;
  }
  ASSERT_NE(ofA, 0) << "each launch's helper carries its number";
  ASSERT_NE(ofB, 0);
  ASSERT_NE(getsid(ofA), Pid(a)) << "the helper left the launch's session";

  desk.EndLaunch(a);
  EXPECT_TRUE(WaitFor([&] { return !Alive(ofA); })) << "its launch's end reached it";
  EXPECT_TRUE(Alive(ofB)) << "another launch's helper is none of this launch's";
  desk.EndLeftovers();
  EXPECT_TRUE(WaitFor([&] { return !Alive(ofB); })) << "the leftovers' end reached every launch's";
  EXPECT_TRUE(Alive(spared[0])) << "a process bearing no mark";
  EXPECT_TRUE(Alive(spared[1])) << "a process bearing another desktop's mark";
}

TEST_F(LinuxLaunchTest, NumberOfALaunchThatEndedReachesNoOtherProcess) {
  const fs::path quick = dir / ("tquick" + kRun);
  WriteScript(quick, "exit 3\n");
  const fs::path other = Logger("treuse" + kRun);
  const fs::path otherLog = dir / "reuse.log";
  const std::vector<std::string> environment = {"DISPLAY=" + x.Display(), "XKEYLOG_FILE=" + otherLog.string(),
                                                "XKEYLOG_SIZE=300x200"};
  // A launch whose program is over, then another process with a window
  // under the very process number it had.
  pid_t reused = -1;
  std::uint32_t launched = 0;
  int lastError = 0;
  for (int attempt = 0; attempt < 20 && reused < 0; ++attempt) {
    launched = Launch(quick.string());
    ASSERT_TRUE(Over(launched));
    EXPECT_EQ(desk.LaunchOf(launched)->status.code, 3);
    EXPECT_FALSE(desk.LaunchOf(launched)->status.signaled);
    reused = StartWithPid(Pid(launched), other.string(), environment);
    lastError = errno;
  }
  if (reused < 0) GTEST_SKIP() << "no process number can be chosen here: " << std::strerror(lastError);
  ASSERT_EQ(reused, Pid(launched));
  ASSERT_TRUE(Logged(otherLog, "ready"));

  desk.CloseRequest(launched);
  desk.EndLaunch(launched);
  EXPECT_FALSE(Logged(otherLog, "close", 700)) << "no close request";
  EXPECT_TRUE(Alive(reused)) << "not killed";
  kill(reused, SIGKILL);
  waitpid(reused, nullptr, 0);
}

TEST_F(LinuxLaunchTest, OneWatcherReapsEveryProgramAndKeepsHowItEnded) {
  const fs::path quick = dir / ("tquick" + kRun);
  WriteScript(quick, "exit 7\n");
  const auto first = Launch(quick.string());
  ASSERT_TRUE(Over(first));
  const int threads = ThreadCount();
  std::vector<std::uint32_t> launched;
  for (int i = 0; i < 60; ++i) launched.push_back(Launch(quick.string()));
  for (auto l : launched) ASSERT_TRUE(Over(l));
  EXPECT_EQ(ThreadCount(), threads) << "no thread for each program";
  EXPECT_TRUE(NoZombieLeft());
  EXPECT_EQ(desk.LaunchesRunning(), 0u);
  for (auto l : launched) {
    EXPECT_TRUE(desk.LaunchOf(l)->ended);
    EXPECT_EQ(desk.LaunchOf(l)->status.code, 7);
    EXPECT_FALSE(desk.LaunchOf(l)->stoppedByRun);
  }
  std::vector<std::uint32_t> sorted = launched;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "no launch number twice";
}

}  // namespace
