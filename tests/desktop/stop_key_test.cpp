// The stop key on an X server of the test's own: the chord reaches the
// program while another client has the focus or grabs the keyboard,
// whichever lock keys are on, once a press, and only while it is held; a
// chord that another client holds is refused.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "child_process.h"
#include "platform/desktop/stop_key.h"
#include "wait_for.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;

class StopKeyTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tessarin-stop-key-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The X test fixture under a name of this test run's own, with the focus.
    logger = dir / ("xkeylog-stop-" + std::to_string(getpid()));
    fs::copy_file(XKEYLOG_DIR "/xkeylog", logger);
    setenv("XKEYLOG_FILE", (dir / "keys.log").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XKEYLOG_GRAB");
    fs::remove_all(dir);
  }

  std::string Log() {
    std::ifstream in(dir / "keys.log");
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  static void Press(const std::string& keys) { CommandOutput("xdotool key " + keys); }
  // The chord pressed; true when the stop key told of it.
  bool Stopped() {
    const int before = pressed;
    Press("ctrl+shift+Pause");
    return WaitFor([&] { return pressed > before; }, 3000);
  }

  XvfbServer x;
  fs::path dir, logger;
  std::atomic<int> pressed{0};
  std::unique_ptr<desktop::StopKey> key = desktop::CreateStopKey([this] { ++pressed; });
};

TEST_F(StopKeyTest, HeldChordReachesTheProgramWhateverHasTheFocusAndWhicheverLocksAreOn) {
  ChildProcess other(logger.string(), {}, dir);
  ASSERT_TRUE(WaitFor([&] { return Log().find("ready") != std::string::npos; }));

  ASSERT_EQ(key->Grab(), "");
  EXPECT_EQ(key->Grab(), "") << "a second grab while held changes nothing";
  EXPECT_TRUE(Stopped()) << "no lock key";
  Press("Num_Lock");
  EXPECT_TRUE(Stopped()) << "Num Lock on";
  Press("Caps_Lock");
  EXPECT_TRUE(Stopped()) << "Num Lock and Caps Lock on";
  Press("Num_Lock Caps_Lock");
  EXPECT_EQ(Log().find("Pause"), std::string::npos) << "the focused client never saw the chord:\n" << Log();

  Press("Pause");
  EXPECT_TRUE(WaitFor([&] { return Log().find("key Pause") != std::string::npos; }))
      << "Pause alone goes to the focused window";
  const int held = pressed;

  key->Release();
  Press("ctrl+shift+Pause");
  EXPECT_TRUE(WaitFor([&] {
    const std::string log = Log();
    return std::count(log.begin(), log.end(), '\n') > 0 && log.rfind("key Pause") != log.find("key Pause");
  })) << "once let go, the chord goes to the focused window:\n"
      << Log();
  EXPECT_EQ(pressed, held);
}

TEST_F(StopKeyTest, AChordThatAnotherClientHoldsIsRefusedUntilItIsLetGo) {
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  const KeyCode pause = XKeysymToKeycode(other, XK_Pause);
  XGrabKey(other, pause, ControlMask | ShiftMask, DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync);
  XSync(other, False);

  const std::string why = key->Grab();
  EXPECT_NE(why, "");
  EXPECT_NE(why.find("другая программа"), std::string::npos) << why;
  EXPECT_FALSE(Stopped()) << "a refused stop key reads no raw key events either";
  // The other client holds the chord without lock keys; with Num Lock on,
  // it would reach a grab of ours that was kept.
  Press("Num_Lock");
  EXPECT_FALSE(Stopped()) << "no half grab is left behind";
  Press("Num_Lock");

  XUngrabKey(other, pause, ControlMask | ShiftMask, DefaultRootWindow(other));
  XSync(other, False);
  EXPECT_EQ(key->Grab(), "");
  EXPECT_TRUE(Stopped());
  XCloseDisplay(other);
}

// The focused program grabs the keyboard, as an open menu, a game or a VM
// viewer does, or it does not. Either way each press of the chord is told
// once: without another grab both the raw key event and the grab's own key
// press come, and they are one press. The program that grabs gets Pause;
// one that does not, never.
struct FocusedProgram {
  const char* name;
  bool grabsTheKeyboard;
  friend void PrintTo(const FocusedProgram& c, std::ostream* os) { *os << c.name; }
};

class StopKeyBesideAProgram : public StopKeyTest, public testing::WithParamInterface<FocusedProgram> {};

TEST_P(StopKeyBesideAProgram, TellsEachPressOfTheChordOnce) {
  const bool grabs = GetParam().grabsTheKeyboard;
  if (grabs) setenv("XKEYLOG_GRAB", "1", 1);
  ChildProcess program(logger.string(), {}, dir);
  ASSERT_TRUE(WaitFor([&] { return Log().find(grabs ? "grabbed" : "ready") != std::string::npos; })) << Log();

  ASSERT_EQ(key->Grab(), "");
  for (int press = 1; press <= 3; ++press) {
    Press("ctrl+shift+Pause");
    EXPECT_TRUE(WaitFor([&] { return pressed >= press; }, 3000)) << "press " << press;
  }
  EXPECT_FALSE(WaitFor([&] { return pressed > 3; }, 500)) << "told " << pressed << " times for 3 presses";

  // Control and Shift were down before the chord was taken: the chord is
  // pressed all the same once Pause comes.
  key->Release();
  CommandOutput("xdotool keydown ctrl+shift");
  ASSERT_EQ(key->Grab(), "");
  Press("Pause");
  CommandOutput("xdotool keyup ctrl+shift");
  EXPECT_TRUE(WaitFor([&] { return pressed == 4; }, 3000)) << "told " << pressed << " times for 4 presses";

  const auto pauses = [&] {
    const std::string log = Log();
    std::size_t count = 0;
    for (auto at = log.find("key Pause"); at != std::string::npos; at = log.find("key Pause", at + 1)) ++count;
    return count;
  };
  if (grabs) {
    EXPECT_TRUE(WaitFor([&] { return pauses() == 4; })) << "the grabbing program gets every Pause:\n" << Log();
  } else {
    EXPECT_EQ(pauses(), 0u) << "the focused program never saw the chord:\n" << Log();
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, StopKeyBesideAProgram,
                         testing::Values(FocusedProgram{"ThatHasTheFocus", false},
                                         FocusedProgram{"ThatGrabsTheKeyboard", true}),
                         [](const testing::TestParamInfo<FocusedProgram>& info) { return info.param.name; });

TEST(StopKeyWithoutDisplay, GrabFailsWithAReason) {
  const char* old = std::getenv("DISPLAY");
  const std::string saved = old ? old : "";
  setenv("DISPLAY", ":59999", 1);
  auto key = desktop::CreateStopKey([] {});
  EXPECT_NE(key->Grab(), "");
  key->Release();
  if (old) setenv("DISPLAY", saved.c_str(), 1); else unsetenv("DISPLAY");
}

}  // namespace
