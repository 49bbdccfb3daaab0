// Whether programs' windows answer _NET_WM_PING, asked of an X server of
// the test's own with the hanging fixture, which answers until it is sent
// its key and then stops reading its events: copies of it under names of
// this test run's own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "child_process.h"
#include "platform/desktop/linux/x11/x11_pings.h"
#include "wait_for.h"
#include "xvfb_server.h"

// Xlib's macros clash with the desktop's names: its headers come last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "x_window_of_pid.h"

namespace {

namespace fs = std::filesystem;
using desktop::Answers;
using desktop::linux_impl::WindowPings;

class PingsTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir);
    fs::copy_file(XHANG_EXE, dir / name);
    d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    pings = std::make_unique<WindowPings>();
    ASSERT_TRUE(pings->Usable());
  }
  void TearDown() override {
    pings.reset();
    if (d) XCloseDisplay(d);
    fs::remove_all(dir);
  }
  // One life of the program: started, its window shown; it ends with the object.
  std::unique_ptr<ChildProcess> Life(Window& window) {
    auto life = std::make_unique<ChildProcess>(dir / name, std::vector<std::string>{}, dir);
    EXPECT_TRUE(WaitFor([&] { return (window = WindowOfPid(d, life->Pid())) != 0; }, 10000));
    return life;
  }
  // The round's answers for the process; after rounds until `until` holds.
  std::optional<Answers> RoundUntil(pid_t pid, const std::function<bool(const Answers&)>& until, int ms) {
    std::optional<Answers> last;
    WaitFor(
        [&] {
          last = pings->Round({{pid}}).at(0);
          return until(*last);
        },
        ms);
    return last;
  }
  // The fixture's key, to its window: it stops answering.
  void Hang(Window window) {
    XSetInputFocus(d, window, RevertToPointerRoot, CurrentTime);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_a), True, CurrentTime);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_a), False, CurrentTime);
    XSync(d, False);
  }

  XvfbServer x;
  fs::path dir = fs::temp_directory_path() / ("tessarin-pings-" + std::to_string(getpid()));
  std::string name = "xhang-" + std::to_string(getpid());
  Display* d = nullptr;
  std::unique_ptr<WindowPings> pings;
};

TEST_F(PingsTest, AWindowThatStopsAnsweringFallsSilentAndIsWatchedAgainFromItsNextLifesFirstAnswer) {
  Window firstWindow = 0;
  auto first = Life(firstWindow);
  const auto answering = RoundUntil(
      first->Pid(), [](const Answers& a) { return a.watch == Answers::Watch::Watched; }, 10000);
  ASSERT_TRUE(answering && answering->watch == Answers::Watch::Watched);
  EXPECT_LT(answering->silentMs, 1000);
  Hang(firstWindow);
  const auto silent = RoundUntil(first->Pid(), [](const Answers& a) { return a.silentMs >= 2000; }, 10000);
  ASSERT_TRUE(silent && silent->silentMs >= 2000) << "the hung window fell silent";
  EXPECT_EQ(silent->window, firstWindow);

  // The program launched again: the server may give its window the number
  // the last life's had, and the silence of that life is none of this one's.
  first.reset();
  Window nextWindow = 0;
  auto next = Life(nextWindow);
  const auto again = pings->Round({{next->Pid()}}).at(0);
  EXPECT_EQ(nextWindow, firstWindow) << "the server gave the window another number: the test shows less";
  EXPECT_EQ(again.watch, Answers::Watch::Watched);
  EXPECT_LT(again.silentMs, 1000) << "the last life's silence was carried over";
}

}  // namespace
