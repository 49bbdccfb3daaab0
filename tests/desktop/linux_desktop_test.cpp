// The Linux desktop against real things: an X server of the test's own, a
// small X program that logs what it receives, real processes.
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "main/desktop/terminate_by_image_name.h"
#include "platform/desktop/linux/linux_desktop.h"
#include "platform/desktop/linux/process_table.h"
#include "platform/desktop/virtual_key_codes.h"
#include "proc_scan.h"
#include "wait_for.h"
#include "xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

// Exercises a LinuxDesktop against an X server of the test's own and checks the effects from
// outside: in the log that xkeylog writes, in process snapshots and in the states of processes.
// SetUp comes before any launch of the logger, because the logger inherits the log's path and is
// found through PATH. The input tests start the logger, wait for its "ready" line and only then
// send keys or moves. Input is logged by another process, so its arrival is polled with WaitFor.
// The tests of uninspectable processes need no display; they fork an ordinary user's process and
// read back through a pipe what it saw.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using desktop::LinuxDesktop;
using desktop::ProcessEntry;

// Walks the snapshot in the first/next manner and copies each entry out, so the handle can be
// closed before anyone looks at the result. If ProcessFirst finds nothing, the result is empty.
std::vector<ProcessEntry> Snapshot(LinuxDesktop& desk) {
  std::vector<ProcessEntry> out;
  const auto snap = desk.CreateProcessSnapshot();
  ProcessEntry e;
  for (bool more = desk.ProcessFirst(snap, e); more; more = desk.ProcessNext(snap, e)) out.push_back(e);
  desk.CloseHandle(snap);
  return out;
}

// An empty result means that the snapshot has no such process; the tests use that as the sign that
// a program is gone.
std::optional<std::string> NameInSnapshot(LinuxDesktop& desk, std::uint32_t pid) {
  for (const auto& e : Snapshot(desk)) {
    if (e.processId == pid) return e.exeFile;
  }
  return std::nullopt;
}

// All loggers of one test write to the same file, which is how two instances can be counted in it.
// TearDown removes the folder, so the next test starts with an empty log.
class LinuxDesktopTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tessarin-desktop-" + std::to_string(getpid()));
    fs::create_directories(dir);
    logPath = dir / "xkeylog.log";
    setenv("XKEYLOG_FILE", logPath.c_str(), 1);
    // Kept as a string of its own, since the setenv below may invalidate what getenv pointed to,
    // and TearDown needs the old value.
    oldPath = std::getenv("PATH");
    // The logger's folder goes first, so that Launch("xkeylog") finds this fixture by its bare
    // name.
    setenv("PATH", (std::string(XKEYLOG_DIR) + ":" + oldPath).c_str(), 1);
  }
  void TearDown() override {
    // Launched programs have sessions of their own and would outlive the test if they were not
    // killed here.
    for (auto pid : started) kill(static_cast<pid_t>(pid), SIGKILL);
    setenv("PATH", oldPath.c_str(), 1);
    fs::remove_all(dir);
  }

  // Reads the whole file anew at each call. A file not yet created gives no lines, and a last line
  // still being written is returned as far as it goes, so callers poll for the text they expect.
  std::vector<std::string> Log() {
    std::ifstream in(logPath);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Matches a whole line anywhere in the log, so a line logged before the call satisfies it at
  // once. Tests that need a new line must compare positions instead.
  bool Logged(const std::string& line) {
    return WaitFor([&] {
      auto lines = Log();
      return std::find(lines.begin(), lines.end(), line) != lines.end();
    });
  }
  // The process that a launch started.
  std::uint32_t Pid(std::uint32_t launched) {
    // Launch returns a number of the desktop's own, not a process id; LaunchOf translates it. The
    // result is 0 when there is no such launch.
    const auto launch = desk.LaunchOf(launched);
    return launch ? static_cast<std::uint32_t>(launch->pid) : 0;
  }
  // Launches the X test fixture; returns its process.
  std::uint32_t StartLogger() {
    const std::uint32_t launched = desk.Launch("xkeylog");
    // Numbers above 32 mean success; smaller ones are failure codes, such as the 2, 3 and 11
    // tested below.
    EXPECT_GT(launched, 32u);
    started.push_back(Pid(launched));
    return started.back();
  }

  // Declared before desk, so that desk is constructed after the server and destroyed before it.
  XvfbServer x;
  LinuxDesktop desk;
  fs::path dir;
  fs::path logPath;
  std::string oldPath;
  std::vector<std::uint32_t> started;
};

TEST_F(LinuxDesktopTest, LaunchedByNameAndSeenInTheSnapshot) {
  const auto pid = StartLogger();
  EXPECT_EQ(NameInSnapshot(desk, pid), "xkeylog");
  EXPECT_TRUE(Logged("ready"));
  // A process whose session id equals its own id leads that session, so it does not share the
  // session of the program that launched it.
  EXPECT_EQ(getsid(static_cast<pid_t>(pid)), static_cast<pid_t>(pid)) << "a session of its own";
}

struct KeyCase {
  std::uint8_t code;
  const char* keysym;
};

TEST_F(LinuxDesktopTest, KeysReachTheFocusedWindowAsTheirKeysyms) {
  StartLogger();
  ASSERT_TRUE(Logged("ready"));
  // Letters are sent by their capital's code but arrive unshifted, so 'Q' is expected as "q".
  const KeyCase keys[] = {
      {'1', "1"},                {'Q', "q"},                 {vk::Space, "space"},
      {vk::Return, "Return"},    {vk::Back, "BackSpace"},    {vk::Tab, "Tab"},
      {vk::Escape, "Escape"},    {vk::Prior, "Prior"},       {vk::Down, "Down"},
      {vk::Insert, "Insert"},    {vk::Delete, "Delete"},     {vk::Numpad0 + 1, "KP_1"},
      {vk::Multiply, "KP_Multiply"}, {vk::Divide, "KP_Divide"}, {vk::F1, "F1"},
      {vk::F10, "F10"},          {vk::Scroll, "Scroll_Lock"}, {vk::Snapshot, "Print"},
  };
  for (const auto& k : keys) {
    desk.KeyEvent(k.code, false);
    desk.KeyEvent(k.code, true);
  }
  // Must log nothing: a press for this code would make the count below one too many.
  desk.KeyEvent(0x07, false);  // a code with no key
  desk.KeyEvent(0x07, true);
  // Z marks the end. Keys arrive in the order sent, so once Z is the last line every earlier key
  // has been logged.
  desk.KeyEvent('Z', false);
  desk.KeyEvent('Z', true);
  ASSERT_TRUE(WaitFor([&] { return !Log().empty() && Log().back().starts_with("key z Z"); }));
  std::vector<std::string> pressed;
  for (const auto& line : Log()) {
    if (line.starts_with("key ")) pressed.push_back(line);
  }
  // The 18 keys of the table and the final Z make 19. The check also keeps the indexing below in
  // range.
  ASSERT_EQ(pressed.size(), std::size(keys) + 1);
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    // Either keysym of the key counts: the numeric pad's keys carry two.
    std::istringstream words(pressed[i].substr(4));
    // A line "key KP_End KP_1", for example, gives plain KP_End and shifted KP_1, and so satisfies
    // the KP_1 expected for Numpad0 + 1.
    std::string plain, shifted;
    words >> plain >> shifted;
    EXPECT_TRUE(plain == keys[i].keysym || shifted == keys[i].keysym)
        << "code " << int(keys[i].code) << " gave " << pressed[i];
  }
}

TEST_F(LinuxDesktopTest, KeysymMissingFromTheMapIsBoundToASpareKeycodeAndUnboundAtTheEnd) {
  StartLogger();
  ASSERT_TRUE(Logged("ready"));
  // A second connection, which outlives the inner desktop and can look at the keyboard map after
  // it is gone.
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(XKeysymToKeycode(d, XK_F20), 0) << "F20 is not on this server's keyboard";
  {
    // A desktop of the inner scope, because the unbinding to be checked happens when it is
    // destroyed.
    LinuxDesktop own;
    for (int i = 0; i < 2; ++i) {
      own.KeyEvent(vk::F1 + 19, false);  // F20
      own.KeyEvent(vk::F1 + 19, true);
    }
    own.KeyEvent('Z', false);
    own.KeyEvent('Z', true);
    ASSERT_TRUE(WaitFor([&] { return !Log().empty() && Log().back().starts_with("key z Z"); }));
    std::vector<std::string> presses;
    for (const auto& line : Log()) {
      if (line.starts_with("key F20") || line.starts_with("key NoSymbol")) presses.push_back(line);
    }
    ASSERT_EQ(presses.size(), 2u);
    // A client reads the new binding when it handles the key; under load the
    // very first press can still reach it before that, the later ones never.
    EXPECT_TRUE(presses[1].starts_with("key F20")) << presses[1];
  }
  XSync(d, False);
  EXPECT_TRUE(WaitFor([&] {
    // Xlib answers XKeysymToKeycode from its own copy of the keyboard map. A hand-made mapping
    // event over the whole range makes it fetch the map again at each poll; otherwise the old
    // binding could be seen forever. Both ends count: keycodes 8 to 255 would give 255 - 8 + 1 =
    // 248.
    XMappingEvent refresh{};
    refresh.type = MappingNotify;
    refresh.display = d;
    refresh.request = MappingKeyboard;
    int min = 0, max = 0;
    XDisplayKeycodes(d, &min, &max);
    refresh.first_keycode = min;
    refresh.count = max - min + 1;
    XRefreshKeyboardMapping(&refresh);
    return XKeysymToKeycode(d, XK_F20) == 0;
  })) << "the spare keycode is free again";
  XCloseDisplay(d);
}

TEST_F(LinuxDesktopTest, PointerMovesRelativeToWhereItIs) {
  StartLogger();
  ASSERT_TRUE(Logged("ready"));
  desk.PointerMove(10, 10);
  ASSERT_TRUE(WaitFor([&] { return !Log().empty() && Log().back().starts_with("motion"); }));
  const std::string first = Log().back();
  // The starting point is taken from the log, not assumed. From 410,310, for example, the move by
  // -4,7 must be logged as 406,317.
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(first.c_str(), "motion %d %d", &x, &y), 2);
  desk.PointerMove(-4, 7);
  EXPECT_TRUE(Logged("motion " + std::to_string(x - 4) + " " + std::to_string(y + 7)));
}

// Held input stays in the connection until the send, then all of it goes.
TEST_F(LinuxDesktopTest, HeldKeysAndPointerMovesGoOutTogetherAtTheSend) {
  StartLogger();
  ASSERT_TRUE(Logged("ready"));
  desk.PointerMove(10, 10);
  ASSERT_TRUE(WaitFor([&] { return !Log().empty() && Log().back().starts_with("motion"); }));
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(Log().back().c_str(), "motion %d %d", &x, &y), 2);
  // Marks where the log stood before the held input; lines from this index on are new.
  const auto logged = Log().size();
  desk.HoldInput();
  desk.KeyEvent('Z', false);
  desk.KeyEvent('Z', true);
  desk.PointerMove(-4, 7);
  // That nothing arrives cannot be polled for, so the test waits a fixed time before it compares
  // the count.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Log().size(), logged) << "nothing reached the program before the send";
  desk.SendHeldInput();
  EXPECT_TRUE(Logged("motion " + std::to_string(x - 4) + " " + std::to_string(y + 7)));
  EXPECT_TRUE(WaitFor([&] {
    const auto lines = Log();
    return std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(logged), lines.end(),
                       [](const std::string& line) { return line.starts_with("key z Z"); });
  }));
  // The send also ends the holding. This move adds to the held one: -4 + 1 = -3 and 7 + 1 = 8 from
  // the starting point.
  desk.PointerMove(1, 1);  // no longer held
  EXPECT_TRUE(Logged("motion " + std::to_string(x - 3) + " " + std::to_string(y + 8)));
}

TEST_F(LinuxDesktopTest, CloseRequestIsLoggedAndNoZombieIsLeft) {
  const auto launched = desk.Launch("xkeylog");
  const auto pid = Pid(launched);
  started.push_back(pid);
  ASSERT_TRUE(Logged("ready"));
  // Takes the number Launch returned, not the process id.
  desk.CloseRequest(launched);
  EXPECT_TRUE(Logged("close"));
  // StateOf gives 0 when the process no longer exists, while a zombie would still show 'Z'. The
  // test itself never waits for the child, so the desktop must have reaped it.
  EXPECT_TRUE(WaitFor([&] { return StateOf(static_cast<pid_t>(pid)) == 0; })) << "reaped, not a zombie";
}

// A close request for a number that is no launch of the desktop's (none, a
// failed launch's code, one not given yet, one far off) fails nothing and
// closes no window: the program running hears of none, and its launch is
// not taken for one the run asked to close.
TEST_F(LinuxDesktopTest, CloseRequestToNoWindowDoesNothing) {
  const fs::path program = dir / "xkeylog-left-alone";
  fs::copy_file(XKEYLOG_DIR "/xkeylog", program);
  const auto launched = desk.Launch(program.string());
  ASSERT_GT(launched, 32u);
  const auto pid = Pid(launched);
  started.push_back(pid);
  ASSERT_TRUE(Logged("ready"));
  for (const std::uint32_t number : {0u, 2u, launched + 1, 0x7FFFFFF0u}) {
    EXPECT_NO_THROW(desk.CloseRequest(number)) << number;
  }
  // A key sent after the requests, on the same connection, reaches the
  // program after anything they could have sent it.
  desk.KeyEvent('Z', false);
  desk.KeyEvent('Z', true);
  std::vector<std::string> lines;
  ASSERT_TRUE(WaitFor([&] {
    lines = Log();
    const bool closed = std::count(lines.begin(), lines.end(), "close") > 0;
    return closed || (!lines.empty() && lines.back().starts_with("key z Z"));
  }));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "close"), 0) << "no window was asked to close";
  const auto facts = desk.FactsOf(launched);
  ASSERT_TRUE(facts.has_value());
  EXPECT_FALSE(facts->ended);
  EXPECT_FALSE(facts->closeAsked);
  EXPECT_FALSE(facts->stoppedByRun);
}

TEST_F(LinuxDesktopTest, TwoCallsKillTwoInstancesOneEach) {
  // A name of this test's own, so that no program of another test matches.
  const fs::path program = dir / "xkeylog-twice";
  fs::copy_file(XKEYLOG_DIR "/xkeylog", program);
  const auto a = Pid(desk.Launch(program.string()));
  const auto b = Pid(desk.Launch(program.string()));
  // Recorded before the first assertion, so TearDown kills both even if the test stops early.
  started = {a, b};
  // Both on the display before the first goes.
  ASSERT_TRUE(WaitFor([&] {
    const auto lines = Log();
    return std::count(lines.begin(), lines.end(), "mapped") == 2;
  }));
  TerminateByImageName(desk, "xkeylog-twice");
  // Either instance may be the one to go, so the test waits for one of them to vanish and then
  // checks that the other is still there.
  ASSERT_TRUE(WaitFor([&] { return !NameInSnapshot(desk, a) || !NameInSnapshot(desk, b); }));
  EXPECT_TRUE(NameInSnapshot(desk, a) || NameInSnapshot(desk, b))
      << "one call kills one";
  TerminateByImageName(desk, "xkeylog-twice");
  EXPECT_TRUE(WaitFor([&] { return StateOf(static_cast<pid_t>(a)) == 0 && StateOf(static_cast<pid_t>(b)) == 0; }))
      << "both gone and reaped";
}

TEST_F(LinuxDesktopTest, ShellMetacharactersRunNothing) {
  const fs::path marker = dir / "ran";
  for (const std::string& command :
       {"touch " + marker.string(), "true; touch " + marker.string(), "$(touch " + marker.string() + ")",
        "`touch " + marker.string() + "`", "xkeylog && touch " + marker.string(), "| touch " + marker.string()}) {
    // Each string is taken as the name of a program and must fail as such, even the one that
    // starts with the name of a real program.
    EXPECT_LE(desk.Launch(command), 32u) << command;
  }
  // Gives a command started by mistake the time to create the marker.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(LinuxDesktopTest, LaunchFailuresCarryTheirCodes) {
  EXPECT_EQ(desk.Launch("no-such-program-anywhere"), 2u);
  EXPECT_EQ(desk.Launch("/no/such/dir/program"), 3u);
  EXPECT_EQ(desk.Launch(""), 2u);
  // An executable file that holds no program the system can start.
  const fs::path garbage = dir / "not-a-program";
  std::ofstream(garbage, std::ios::binary) << std::string("\x01\x02\x03\x04", 4);
  // Execute permission is granted so that the launch fails on the file's contents and not on its
  // rights.
  fs::permissions(garbage, fs::perms::owner_all);
  EXPECT_EQ(desk.Launch(garbage.string()), 11u);
}

TEST_F(LinuxDesktopTest, NeverOpensItselfProcessOneOrAnotherUsersProcess) {
  // A result of 0 is no handle, which means that the process was refused.
  EXPECT_EQ(desk.OpenProcess(desktop::kProcessTerminate, false, static_cast<std::uint32_t>(getpid())), 0u);
  EXPECT_EQ(desk.OpenProcess(desktop::kProcessTerminate, false, 1), 0u);
  // Only root can start a process as another user, so this part runs only for root and where
  // runuser is installed.
  if (geteuid() == 0 && access("/usr/sbin/runuser", X_OK) == 0) {
    const pid_t other = fork();
    if (other == 0) {
      execl("/usr/sbin/runuser", "runuser", "-u", "nobody", "--", "sleep", "30", static_cast<char*>(nullptr));
      // If execl fails, the forked copy must leave at once and not go on running the tests.
      _exit(127);
    }
    std::optional<std::uint32_t> sleeper;
    WaitFor([&] {
      for (const auto& e : Snapshot(desk)) {
        // The sleep may be a child of runuser and not the forked process itself, so it is found by
        // name. The owner check passes over a sleep that belongs to the test's own user.
        if (e.exeFile == "sleep" && desktop::linux_impl::OwnerOf(static_cast<pid_t>(e.processId)) != geteuid())
          sleeper = e.processId;
      }
      return sleeper.has_value();
    });
    ASSERT_TRUE(sleeper);
    EXPECT_EQ(desk.OpenProcess(desktop::kProcessTerminate, false, *sleeper), 0u);
    kill(static_cast<pid_t>(*sleeper), SIGKILL);
    waitpid(other, nullptr, 0);
  }
}

TEST_F(LinuxDesktopTest, ZombiesAreNoLiveProcesses) {
  // The child exits at once and stays a zombie until the waitpid at the end, which leaves time to
  // take a snapshot of it.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_TRUE(WaitFor([&] { return StateOf(child) == 'Z'; }));
  EXPECT_FALSE(NameInSnapshot(desk, static_cast<std::uint32_t>(child)));
  waitpid(child, nullptr, 0);
}

TEST_F(LinuxDesktopTest, SnapshotNamesTheExecutableNotTheShortKernelName) {
  const fs::path longName = dir / "a-program-with-a-long-name";
  fs::copy_file(XKEYLOG_DIR "/xkeylog", longName);
  const auto pid = Pid(desk.Launch(longName.string()));
  started.push_back(pid);
  // The kernel's short name would be "a-program-with-", cut at 15 bytes.
  EXPECT_EQ(NameInSnapshot(desk, pid), "a-program-with-a-long-name");
}

// A process that forbids its inspection keeps its executable's link from
// the other processes of its user: the snapshot has only the kernel's short
// name, cut to 15 bytes. A name of 15 bytes or more is then taken whole
// from the command line's first word, when the short name is its start; a
// name still uncertain matches nothing.
struct UninspectableCase {
  friend void PrintTo(const UninspectableCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::size_t length;     // of the program's file name
  const char* called;     // how its command line names it: "path", "bare" or another name
  bool whole;             // the snapshot has the whole name, and it may match
};

// What a process of the user sees of such a process: whether its link could
// be read, and its entry. Run by a child that is an ordinary user, since
// root may inspect every process.
struct Seen {
  // True until shown otherwise: if the child fails and sends nothing, the test stops at its check
  // of the link and cannot pass by accident.
  bool linkRead = true;
  bool found = false;
  bool exactName = false;
  std::string exeFile;
};

// Forks a child that gives up root, starts the program under the given first word and looks at it.
// The answer comes back through a pipe as three flags and the name: "011" and a name mean link
// unreadable, entry found, name exact.
Seen SeenByItsUser(const fs::path& program, const std::string& argv0) {
  int channel[2];
  if (pipe(channel) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    // The user id goes last, because a process that has given up root may no longer change its
    // groups.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    char* argv[] = {const_cast<char*>(argv0.c_str()), const_cast<char*>("undumpable"), nullptr};
    pid_t pid = 0;
    // The file to run and argv[0] are separate here, so a case can make the command line name
    // something else.
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) _exit(3);
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    const std::string comm = program.filename().string().substr(0, 15);
    char target[4096];
    // Waits for two things: the short name shows that the new program has replaced the forked
    // image, and the failing readlink that it has forbidden inspection. Looking earlier could give
    // the spawning process's name or a readable link.
    WaitFor([&] {
      const auto stat = desktop::linux_impl::ReadProcStat(pid);
      return stat && stat->name == comm && readlink(link.c_str(), target, sizeof target) < 0;
    });
    Seen seen;
    seen.linkRead = readlink(link.c_str(), target, sizeof target) >= 0;
    for (const auto& e : desktop::linux_impl::ListProcesses()) {
      if (e.processId != static_cast<std::uint32_t>(pid)) continue;
      seen.found = true;
      seen.exactName = e.exactName;
      seen.exeFile = e.exeFile;
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const std::string out = std::string(seen.linkRead ? "1" : "0") + (seen.found ? "1" : "0") +
                            (seen.exactName ? "1" : "0") + seen.exeFile;
    if (write(channel[1], out.data(), out.size()) < 0) _exit(4);
    _exit(0);
  }
  // The parent must close its copy of the writing end, or the read loop below would never see the
  // end of the data.
  close(channel[1]);
  std::string out;
  char buffer[512];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
  close(channel[0]);
  waitpid(child, nullptr, 0);
  Seen seen;
  // Fewer than three bytes means that the child left early, and the defaults are returned.
  if (out.size() < 3) return seen;
  seen.linkRead = out[0] == '1';
  seen.found = out[1] == '1';
  seen.exactName = out[2] == '1';
  seen.exeFile = out.substr(3);
  return seen;
}

class UninspectableProcess : public testing::TestWithParam<UninspectableCase> {};

TEST_P(UninspectableProcess, IsNamedWholeOnlyWhenItsNameIsCertain) {
  const UninspectableCase& c = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("tessarin-uninspectable-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // The child may run as another user, who needs to enter this folder and read the program in it.
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  std::string file = "u" + std::to_string(getpid()) + "-";
  // Pads the name to the exact length: with process id 12345 the prefix "u12345-" has 7 bytes, so
  // a length of 14 adds 7. The length must not be less than the prefix, as the unsigned
  // subtraction would wrap.
  file += std::string(c.length - file.size(), 'n');
  const fs::path program = dir / file;
  fs::copy_file(IDLER_EXE, program);
  const std::string called = c.called == std::string("path") ? program.string()
                             : c.called == std::string("bare") ? file
                                                               : std::string(c.called);
  const Seen seen = SeenByItsUser(program, called);
  fs::remove_all(dir);
  ASSERT_FALSE(seen.linkRead) << "the case needs a link that cannot be read";
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.exactName, c.whole);
  // An uncertain name is still reported, but only as the kernel's first 15 bytes and with
  // exactName false.
  EXPECT_EQ(seen.exeFile, c.whole ? file : file.substr(0, 15));
}

// The lengths lie round the kernel's limit: 14 bytes cannot have been cut, while 15 may be a whole
// name or the start of a longer one, so the command line has to decide. The last two cases give it
// words that do not begin with the short name.
INSTANTIATE_TEST_SUITE_P(
    Cases, UninspectableProcess,
    testing::Values(UninspectableCase{"ShortNameIsWhole", 14, "path", true},
                    UninspectableCase{"FifteenBytesFromTheCommandLine", 15, "path", true},
                    UninspectableCase{"LongNameFromTheCommandLine", 40, "path", true},
                    UninspectableCase{"LongNameCalledByItsBareName", 40, "bare", true},
                    UninspectableCase{"CommandLineNamingAnotherProgramLeavesItUncertain", 40,
                                      "/usr/bin/some-other-program-entirely", false},
                    UninspectableCase{"CommandLineWithAShorterNameLeavesItUncertain", 40, "u", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Xlib's handler for a lost connection is one for the whole process, so the desktops must tell
// whose connection was lost. Here one loses its server while the other keeps its own.
TEST_F(LinuxDesktopTest, ServerLostUnderOneDesktopLeavesTheConnectionOfAnother) {
  StartLogger();
  ASSERT_TRUE(Logged("ready"));
  desk.KeyEvent('Q', false);  // connects to the test's server
  desk.KeyEvent('Q', true);
  {
    XvfbServer other;  // DISPLAY names it meanwhile
    LinuxDesktop lost;
    lost.KeyEvent('W', false);  // connects to the other server
    other.Stop();
    lost.KeyEvent('W', true);  // finds it gone
    // Were the loss taken for every connection's, this desktop would open
    // its own anew, to the server that DISPLAY still names and that is gone.
    desk.KeyEvent('Z', false);
    desk.KeyEvent('Z', true);
  }
  ASSERT_TRUE(WaitFor([&] { return !Log().empty() && Log().back().starts_with("key z Z"); }))
      << "the key reached the test's server on the connection it had";
}

// Covers both ways to be without a display: a server that goes away after the connection was made,
// and a desktop that never had one to connect to.
TEST(LinuxDesktopWithoutDisplay, KeysAndPointerDoNothingLaunchAndKillStillWork) {
  XvfbServer x;
  LinuxDesktop desk;
  desk.KeyEvent('A', false);  // connects
  desk.KeyEvent('A', true);
  x.Stop();                   // the server goes away
  desk.KeyEvent('A', false);
  desk.PointerMove(1, 1);
  desk.CloseRequest(12345);
  // Unset before the next desktop is created, so that it has no server to name when its first key
  // is sent.
  unsetenv("DISPLAY");
  LinuxDesktop none;
  none.KeyEvent('A', false);
  none.PointerMove(1, 1);
  const auto launched = none.Launch("sleep");  // no arguments: sleep fails at once
  ASSERT_GT(launched, 32u);
  const auto pid = none.LaunchOf(launched)->pid;
  // Reaping works without a display too: the sleep that ended at once is gone and not left as a
  // zombie.
  EXPECT_TRUE(WaitFor([&] { return StateOf(pid) == 0; }));
}

}  // namespace
