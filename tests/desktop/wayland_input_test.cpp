// The Wayland kind's keys, on a headless sway of the test's own with the
// key-logging Wayland program: the keymap given again after the compositor
// replaced it, from another thread while keys go; a socket the compositor
// does not read for a moment; a connection the compositor ended; and the
// compositors that can take no keys.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "input_kinds.h"
#include "platform/desktop/linux/wayland/virtual_input.h"
#include "platform/desktop/linux/wayland/wayland_server.h"
#include "us_strokes.h"
#include "wait_for.h"

namespace {

namespace fs = std::filesystem;
using desktop::linux_impl::VirtualInput;

// A variable of the environment set (or unset, for nullptr) for the scope
// and given back after it.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Where the keysyms logged differ from those expected, the first ten of
// them; empty when none does.
std::string Mismatches(const std::vector<std::string>& logged, const std::vector<std::string>& expected) {
  std::string out;
  int shown = 0;
  if (logged.size() != expected.size()) {
    out += std::to_string(logged.size()) + " keys logged, " + std::to_string(expected.size()) + " expected";
  }
  for (std::size_t i = 0; i < std::min(logged.size(), expected.size()) && shown < 10; ++i) {
    if (logged[i] == expected[i]) continue;
    out += "\n  key " + std::to_string(i) + ": " + logged[i] + ", " + expected[i] + " expected";
    ++shown;
  }
  return out;
}

// Makes the send buffer of each of this process's connections to the
// compositor as small as the system allows; how many it found.
int ShrinkSendBuffersToCompositor() {
  const char* socketPath = std::getenv("WAYLAND_DISPLAY");
  int found = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    const int fd = std::stoi(entry.path().filename().string());
    sockaddr_un peer{};
    socklen_t length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sun_family != AF_UNIX) continue;
    if (!socketPath || std::string(peer.sun_path) != socketPath) continue;
    const int smallest = 1;
    if (setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &smallest, sizeof smallest) == 0) ++found;
  }
  return found;
}

// A headless sway, the virtual keyboard and pointer opened on it before
// the key-logging program starts, and what the input said of a lost
// connection.
class VirtualInputRig : public ProgramRig {
 public:
  VirtualInputRig()
      : ProgramRig(fs::temp_directory_path() / RunName("tessarin-wayland")),
        opened_(VirtualInput::Open([this](const std::string& why) {
          std::lock_guard lock(mutex_);
          lost_.push_back(why);
        })) {
    if (!opened_.input) throw std::runtime_error("no virtual input: " + opened_.problem);
  }
  ~VirtualInputRig() override { EndPrograms(); }

  VirtualInput& Input() { return *opened_.input; }
  HeadlessSway& Sway() { return sway_; }
  std::vector<std::string> Lost() {
    std::lock_guard lock(mutex_);
    return lost_;
  }
  void StartLogger() { Start(WLKEYLOG_EXE, {}, {"WLKEYLOG_FILE=" + (work_ / "keylog.log").string()}); }
  bool Logged(const std::string& line) {
    return WaitFor([&] {
      for (const auto& l : Log()) {
        if (l == line) return true;
      }
      return false;
    }, 10000);
  }
  // The keysyms of the key lines, in order.
  std::vector<std::string> Keysyms() const {
    std::vector<std::string> syms;
    for (const auto& line : KeyLines()) syms.push_back(line.substr(4, line.find(' ', 4) - 4));
    return syms;
  }
  void Press(std::uint8_t code, bool shifted = false) {
    if (shifted) Input().Key(vk::Shift, false);
    Input().Key(code, false);
    Input().Key(code, true);
    if (shifted) Input().Key(vk::Shift, true);
  }
  // Presses the key, and waits for the program to log it; its keysym.
  std::string Typed(std::uint8_t code, bool shifted = false) {
    const std::size_t before = KeyLines().size();
    Press(code, shifted);
    const std::size_t expected = before + (shifted ? 2 : 1);
    if (!WaitFor([&] { return KeyLines().size() >= expected; })) return "(nothing)";
    return Keysyms()[expected - 1];
  }

 private:
  HeadlessSway sway_;
  std::mutex mutex_;
  std::vector<std::string> lost_;
  VirtualInput::Opening opened_;
};

// A compositor's command that replaces the keymap of every keyboard, the
// virtual one's too, and a key whose keysym shows which keymap is in force.
struct Replacement {
  const char* name;
  std::vector<std::string> command;
  std::uint8_t probe;
  const char* ours;      // the keysym under the program's own keymap
  const char* replaced;  // under the compositor's
};

void PrintTo(const Replacement& r, std::ostream* out) { *out << r.name; }

class KeymapReplaced : public testing::TestWithParam<Replacement> {};

TEST_P(KeymapReplaced, IsGivenAgainAndTheKeysGiveTheirCharactersAgain) {
  const Replacement& r = GetParam();
  VirtualInputRig rig;
  rig.StartLogger();
  ASSERT_TRUE(rig.Logged("ready"));
  ASSERT_EQ(rig.Typed(r.probe), r.ours);
  ASSERT_TRUE(rig.Sway().Message(r.command)) << "sway took no " << r.command[0];
  // The compositor may replace it after its answer: the probe is pressed
  // until its keysym shows the compositor's keymap.
  std::string seen;
  ASSERT_TRUE(WaitFor([&] { return (seen = rig.Typed(r.probe)) == r.replaced; }, 10000, 100))
      << "the compositor kept the keymap: the probe gave " << seen;
  rig.Input().UploadKeymap();
  EXPECT_EQ(rig.Typed(r.probe), r.ours);
  EXPECT_EQ(rig.Typed('2', true), "at");
  EXPECT_EQ(rig.Typed(vk::Oem1, false), "semicolon");
  EXPECT_TRUE(rig.Lost().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Compositor, KeymapReplaced,
    testing::Values(Replacement{"InputCommand", {"input", "type:keyboard", "xkb_layout", "de"}, 'Z', "z", "y"},
                    // sway's own keymap lacks the keys the program adds to its own.
                    Replacement{"Reload", {"reload"}, vk::F1 + 19, "F20", "NoSymbol"}),
    [](const testing::TestParamInfo<Replacement>& r) { return std::string(r.param.name); });

// The keymap given again on another thread while keys go, Shift held
// across some of the uploads: every key arrives, in order, as it was
// pressed.
TEST(WaylandInput, KeymapGivenFromAnotherThreadWhileKeysGo) {
  VirtualInputRig rig;
  rig.StartLogger();
  ASSERT_TRUE(rig.Logged("ready"));
  const auto strokes = UsStrokes(600, true);
  std::atomic<bool> typing = true;
  std::thread uploads([&] {
    while (typing) {
      rig.Input().UploadKeymap();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  std::vector<std::string> expected;
  for (const Stroke& s : strokes) {
    if (s.shifted) expected.push_back("Shift_L");
    expected.push_back(s.Keysym());
    rig.Press(s.key.code, s.shifted);
  }
  typing = false;
  uploads.join();
  ASSERT_TRUE(WaitFor([&] { return rig.KeyLines().size() >= expected.size(); }, 20000))
      << rig.KeyLines().size() << " of " << expected.size();
  EXPECT_EQ(Mismatches(rig.Keysyms(), expected), "");
  EXPECT_TRUE(rig.Lost().empty());
}

// A lock in force stays in force across an upload: the compositor starts
// the new keymap with none, and is told the modifiers again.
TEST(WaylandInput, LockKeptAcrossTheKeymapGivenAgain) {
  VirtualInputRig rig;
  rig.StartLogger();
  ASSERT_TRUE(rig.Logged("ready"));
  ASSERT_EQ(rig.Typed(vk::Capital), "Caps_Lock");
  ASSERT_EQ(rig.Typed('Q'), "Q");
  rig.Input().UploadKeymap();
  EXPECT_EQ(rig.Typed('Q'), "Q");
  EXPECT_EQ(rig.Typed(vk::Capital), "Caps_Lock");
  EXPECT_EQ(rig.Typed('Q'), "q");
}

// The compositor stopped for a moment while 800 key events go: the socket
// fills, the desktop waits for room, and the connection stays. The
// connection's send buffer is made as small as it gets, so that few keys
// fill it: the compositor hands every key on to the logger as fast as it
// reads them, and a logger that the machine's load keeps off the CPU a
// while loses its connection once the compositor's buffer to it is full,
// whatever the desktop does (stopped for 2 s, it lost it after 1,117
// presses of 1,500; it keeps all of 400).
TEST(WaylandInput, SocketTheCompositorDoesNotReadForAMomentIsWaitedOut) {
  VirtualInputRig rig;
  rig.StartLogger();
  ASSERT_TRUE(rig.Logged("ready"));
  ASSERT_GE(ShrinkSendBuffersToCompositor(), 1) << "the desktop's connection to the compositor";
  constexpr int kPresses = 400;
  std::atomic<bool> sent = false;
  std::atomic<bool> sentBeforeResumed = false;
  ASSERT_EQ(kill(rig.Sway().Pid(), SIGSTOP), 0);
  std::thread resume([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    sentBeforeResumed = sent.load();
    kill(rig.Sway().Pid(), SIGCONT);
  });
  std::vector<std::string> expected;
  for (int i = 0; i < kPresses; ++i) {
    const auto letter = static_cast<std::uint8_t>('A' + i % 26);
    rig.Input().Key(letter, false);
    rig.Input().Key(letter, true);
    expected.push_back(std::string(1, static_cast<char>('a' + i % 26)));
  }
  sent = true;
  resume.join();
  EXPECT_FALSE(sentBeforeResumed) << "the socket never filled: the test shows nothing";
  EXPECT_TRUE(rig.Lost().empty()) << rig.Lost().front();
  ASSERT_TRUE(WaitFor([&] { return rig.KeyLines().size() >= expected.size(); }, 30000))
      << rig.KeyLines().size() << " of " << expected.size();
  EXPECT_EQ(Mismatches(rig.Keysyms(), expected), "");
}

// The compositor gone: said once, in one line; the keys after it go nowhere
// and nothing waits for them.
TEST(WaylandInput, ConnectionTheCompositorEndedIsToldOnce) {
  VirtualInputRig rig;
  rig.Press('A');
  rig.Sway().Stop();
  for (int i = 0; i < 1000; ++i) {
    rig.Press(static_cast<std::uint8_t>('A' + i % 26), i % 3 == 0);
    rig.Input().MovePointer(1, 1);
  }
  rig.Input().UploadKeymap();
  rig.Input().Hold();
  rig.Press('B');
  rig.Input().Send();
  const auto lost = rig.Lost();
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_FALSE(lost[0].empty());
  EXPECT_EQ(lost[0].find('\n'), std::string::npos) << lost[0];
}

// Where keys cannot be had, no server, and one line that names what is
// missing; the compositor is one that offers nothing, or none listens.
struct NoInputCase {
  const char* name;
  bool bareCompositor;  // else no compositor on the socket named
  const char* named;    // what the line names
};

void PrintTo(const NoInputCase& c, std::ostream* out) { *out << c.name; }

class NoInput : public testing::TestWithParam<NoInputCase> {};

TEST_P(NoInput, GivesNoServerAndOneLineNamingWhatIsMissing) {
  ProgramRig rig(fs::temp_directory_path() / RunName("tessarin-bare"));
  const fs::path runtime = rig.Work() / "runtime";
  fs::create_directory(runtime);
  chmod(runtime.c_str(), 0700);
  const std::string socket = RunName("wayland-bare");
  ScopedVariable runtimeDir("XDG_RUNTIME_DIR", runtime.c_str());
  ScopedVariable display("WAYLAND_DISPLAY", socket.c_str());
  if (GetParam().bareCompositor) {
    rig.Start(WLBARE_EXE, {socket}, {});
    ASSERT_TRUE(WaitFor([&] { return rig.LastOutput() == "listening\n"; })) << "the bare compositor did not listen";
  }
  const auto opening = desktop::linux_impl::OpenWaylandServer();
  EXPECT_FALSE(opening.server);
  EXPECT_NE(opening.problem.find(GetParam().named), std::string::npos) << opening.problem;
  EXPECT_EQ(opening.problem.find('\n'), std::string::npos) << opening.problem;
}

INSTANTIATE_TEST_SUITE_P(
    Compositor, NoInput,
    testing::Values(NoInputCase{"OfferingNothing", true, "zwp_virtual_keyboard_manager_v1"},
                    NoInputCase{"NoneListening", false, "WAYLAND_DISPLAY"}),
    [](const testing::TestParamInfo<NoInputCase>& c) { return std::string(c.param.name); });

// Without a compositor's word on its windows (no IPC socket named), the
// server still types, cannot say where keys go, and says so in one line.
TEST(WaylandServer, WithoutTheCompositorsWindowsKeysGoAndTheirTargetIsNotKnown) {
  HeadlessSway sway;
  ProgramRig rig(fs::temp_directory_path() / RunName("tessarin-nowindows"));
  ScopedVariable noIpc("SWAYSOCK", nullptr);
  const auto opening = desktop::linux_impl::OpenWaylandServer();
  ASSERT_TRUE(opening.server) << opening.problem;
  rig.Start(WLKEYLOG_EXE, {}, {"WLKEYLOG_FILE=" + (rig.Work() / "keylog.log").string()});
  ASSERT_TRUE(WaitFor([&] { return !rig.Log().empty() && rig.Log().back() == "ready"; }, 10000));
  opening.server->Key('Q', false);
  opening.server->Key('Q', true);
  EXPECT_TRUE(WaitFor([&] { return rig.KeyLines().size() == 1 && rig.KeyLines()[0].starts_with("key q "); }));
  EXPECT_EQ(opening.server->KeyFocus().pid, 0);
  const std::string limits = opening.server->Limits();
  EXPECT_FALSE(limits.empty());
  EXPECT_EQ(limits.find('\n'), std::string::npos) << limits;
}

}  // namespace
