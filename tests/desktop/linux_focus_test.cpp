// Where keys go, on an X server of the test's own with no window manager:
// the first window of the program launched last gets the focus once, a
// window of an earlier launch that comes late does not take it, an
// operator's choice stays until the next launch, and the simulator's own
// windows are known as its own. The programs are the X test fixture, which
// logs the focus and the keys it receives, copied under names of this test
// run's own; none of them takes the focus itself.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "child_process.h"
#include "platform/desktop/linux/linux_desktop.h"
#include "platform/desktop/linux/x11/x11_windows.h"
#include "wait_for.h"
#include "x_window_of_pid.h"
#include "xvfb_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;
using desktop::KeyTarget;
using desktop::LinuxDesktop;

class LinuxFocusTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir);
    setenv("XKEYLOG_NO_FOCUS", "1", 1);
    setenv("XKEYLOG_SIZE", "300x200", 1);
    unsetenv("XKEYLOG_DELAY_MS");
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
  }
  void TearDown() override {
    for (pid_t pid : started) kill(pid, SIGKILL);
    for (pid_t pid : children) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (display) XCloseDisplay(display);
    unsetenv("XKEYLOG_NO_FOCUS");
    fs::remove_all(dir);
  }

  // The fixture, copied as NAME-RUN, logging to NAME.log.
  fs::path Fixture(const std::string& name) {
    const fs::path copy = dir / (name + "-" + std::to_string(getpid()));
    fs::copy_file(XKEYLOG_DIR "/xkeylog", copy);
    setenv("XKEYLOG_FILE", (dir / (name + ".log")).c_str(), 1);
    return copy;
  }
  // Launches the fixture through the desktop; its process.
  pid_t Launch(const std::string& name) {
    const auto launched = desk.Launch(Fixture(name).string());
    EXPECT_GT(launched, 32u);
    const auto launch = desk.LaunchOf(launched);
    started.push_back(launch ? launch->pid : 0);
    return started.back();
  }
  // Starts the fixture beside the desktop, as an operator's program.
  pid_t StartOther(const std::string& name) {
    const pid_t pid = StartInOwnSession(Fixture(name).string());
    children.push_back(pid);
    return pid;
  }
  // Whether the fixture logged a line that starts so.
  bool Logged(const std::string& name, const std::string& line, int ms = 5000) {
    return WaitFor(
        [&] {
          std::ifstream in(dir / (name + ".log"));
          for (std::string l; std::getline(in, l);) {
            if (l.starts_with(line)) return true;
          }
          return false;
        },
        ms);
  }
  bool KeysGoTo(pid_t pid, bool last) {
    return WaitFor([&] {
      const KeyTarget target = desk.KeysGoTo();
      return target.processId == static_cast<std::uint32_t>(pid) && target.lastLaunch == last && !target.ownWindow;
    });
  }
  // A window of the test's own, which is the simulator's process here.
  Window OwnWindow(int x, int y) {
    const Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, 200, 150, 0, 0, 0);
    XMapWindow(display, w);
    XSync(display, False);
    return w;
  }
  // The fixture's window, by the process it names in _NET_WM_PID.
  Window WindowOf(pid_t pid) { return WindowOfPid(display, pid); }
  void FocusTo(Window w) {
    XSetInputFocus(display, w, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
  }
  void PointerTo(int x, int y) {
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
    XSync(display, False);
  }

  XvfbServer x;
  LinuxDesktop desk;
  fs::path dir = fs::temp_directory_path() / ("tessarin-focus-" + std::to_string(getpid()));
  Display* display = nullptr;
  std::vector<pid_t> started, children;
};

TEST_F(LinuxFocusTest, TheLastLaunchsFirstWindowGetsTheFocusAndALateWindowOfAnEarlierOneDoesNot) {
  setenv("XKEYLOG_DELAY_MS", "1500", 1);
  const pid_t early = Launch("early");
  unsetenv("XKEYLOG_DELAY_MS");
  const pid_t last = Launch("last");
  ASSERT_TRUE(Logged("last", "ready")) << "the window got the focus without asking";
  EXPECT_TRUE(KeysGoTo(last, true));

  ASSERT_TRUE(Logged("early", "mapped", 10000));
  EXPECT_FALSE(Logged("early", "ready", 1000)) << "the earlier launch's window came late and took nothing";
  EXPECT_TRUE(KeysGoTo(last, true));
  desk.KeyEvent('Q', false);
  desk.KeyEvent('Q', true);
  EXPECT_TRUE(Logged("last", "key q Q"));
  EXPECT_NE(early, last);
}

TEST_F(LinuxFocusTest, AnOperatorsChoiceStaysUntilTheNextLaunch) {
  const pid_t first = Launch("first");
  ASSERT_TRUE(Logged("first", "ready"));
  // The operator gives another program the keyboard.
  const pid_t other = StartOther("other");
  ASSERT_TRUE(Logged("other", "mapped"));
  const Window otherWindow = WindowOf(other);
  ASSERT_NE(otherWindow, 0u);
  FocusTo(otherWindow);
  ASSERT_TRUE(Logged("other", "ready"));
  EXPECT_TRUE(KeysGoTo(other, false)) << "the operator's program, not the one launched last";
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_TRUE(KeysGoTo(other, false)) << "the focus is not taken back";

  const pid_t next = Launch("next");
  ASSERT_TRUE(Logged("next", "ready")) << "a new launch takes the focus";
  EXPECT_TRUE(KeysGoTo(next, true));
  EXPECT_NE(first, next);
}

TEST_F(LinuxFocusTest, TheSimulatorsOwnWindowsAreKnownAsItsOwnUnderTheFocusTheGrabAndThePointer) {
  const pid_t program = Launch("program");
  ASSERT_TRUE(Logged("program", "ready"));
  ASSERT_TRUE(KeysGoTo(program, true));

  // A box of the simulator's takes the focus.
  FocusTo(OwnWindow(500, 400));
  auto own = [&] {
    const KeyTarget target = desk.KeysGoTo();
    return target.ownWindow && target.processId == static_cast<std::uint32_t>(getpid()) && !target.lastLaunch;
  };
  EXPECT_TRUE(WaitFor(own)) << "the focus on the simulator's own window";

  // The program has the focus again, and a menu of the simulator's grabs the keyboard.
  const Window menu = OwnWindow(700, 100);
  FocusTo(WindowOf(program));
  ASSERT_TRUE(KeysGoTo(program, true));
  ASSERT_EQ(XGrabKeyboard(display, menu, False, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess);
  XSync(display, False);
  EXPECT_TRUE(WaitFor(own)) << "keys go to the grabbing menu";
  XUngrabKeyboard(display, CurrentTime);
  XSync(display, False);
  EXPECT_TRUE(KeysGoTo(program, true)) << "and back once it lets go";

  // With the focus on PointerRoot, keys go to the window under the pointer.
  FocusTo(PointerRoot);
  PointerTo(600, 450);
  EXPECT_TRUE(WaitFor(own)) << "the pointer over the simulator's box";
  PointerTo(50, 50);
  EXPECT_TRUE(KeysGoTo(program, true)) << "the pointer over the program";
  PointerTo(900, 700);
  EXPECT_TRUE(WaitFor([&] { return desk.KeysGoTo().processId == 0; })) << "the pointer over the bare root";
  EXPECT_FALSE(desk.KeysGoTo().ownWindow);
}

// The wish to give the focus and the program's window race: the program
// may show its window before the launch says whose window it waits for,
// while the wish of an earlier launch still waits, or before the registry
// watched the server at all. Each order gives the window the focus. The
// window is the test's own, so the test's process is the program here.
TEST_F(LinuxFocusTest, AWindowShownBeforeTheWishIsMadeGetsTheFocusAllTheSame) {
  struct Case {
    const char* name;
    bool shownBeforeTheRegistryWatched;
    bool anEarlierWishWaits;
  };
  const Case cases[] = {
      {"shown before the registry watched", true, false},
      {"shown and taken in before the wish", false, false},
      {"shown while an earlier launch's wish waited", false, true},
  };
  const auto self = getpid();
  auto focus = [&] {
    Window w = 0;
    int revert = 0;
    XGetInputFocus(display, &w, &revert);
    return w;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FocusTo(PointerRoot);
    PointerTo(100, 100);
    Window window = 0;
    if (c.shownBeforeTheRegistryWatched) window = OwnWindow(50, 50);
    {
      desktop::linux_impl::TopLevelWindows registry;
      ASSERT_TRUE(registry.Usable());
      if (c.anEarlierWishWaits) registry.FocusFirstWindow([](pid_t) { return false; });
      if (!window) {
        window = OwnWindow(50, 50);
        // The registry took in the map: keys go to the window under the pointer.
        ASSERT_TRUE(WaitFor([&] { return registry.Focused().window == window; }));
      }
      EXPECT_NE(focus(), window);
      registry.FocusFirstWindow([&](pid_t pid) { return pid == self; });
      EXPECT_TRUE(WaitFor([&] { return focus() == window; })) << "the window shown already got the focus";
    }
    XDestroyWindow(display, window);
    XSync(display, False);
  }
}

}  // namespace
