// GNOME's and KDE's ways in, against the real compositors, headless: keys
// reach a Wayland window of the test's own in order, none lost, shifted
// characters among them; pointer moves arrive as the compositor delivers
// them; on KDE the window that has the keyboard is told with its pid, the
// focus is given once and the close request reaches the windows of the
// processes named, and the fake input is had only with the desktop entry
// that names the program.
// Run by `./test --desktops`, which installs the compositors; where one is
// not installed, its cases are skipped.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "headless_desktop.h"
#include "platform/desktop/linux/display_server.h"
#include "platform/desktop/linux/wayland/gnome/mutter_server.h"
#include "platform/desktop/linux/wayland/kde/kwin_server.h"
#include "platform/desktop/virtual_key_codes.h"
#include "tied_start.h"
#include "wait_for.h"

// The compositor's name where GoogleTest shows a case's parameter.
inline void PrintTo(HeadlessDesktop::Kind kind, std::ostream* out) { *out << HeadlessDesktop::Name(kind); }

namespace {

using desktop::linux_impl::DisplayServer;
using Kind = HeadlessDesktop::Kind;

std::unique_ptr<DisplayServer> Open(Kind kind, std::string& problem) {
  return kind == Kind::Mutter ? desktop::linux_impl::OpenMutterServer(problem)
                              : desktop::linux_impl::OpenKwinServer(problem);
}

std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> kept;
  for (const auto& line : lines)
    if (line.starts_with(prefix)) kept.push_back(line);
  return kept;
}

// wlkeylog, from a copy under this run's name, logging to a file; it ends
// with the test.
class KeyLogger {
 public:
  explicit KeyLogger(const HeadlessDesktop& desktop, const std::string& name = "wlkeylog")
      : log_(desktop.Folder() / (name + ".log")) {
    const std::filesystem::path exe = desktop.Folder() / (name + "-" + desktop.Tag());
    std::filesystem::copy_file(std::filesystem::path(WLKEYLOG_EXE), exe);
    setenv("WLKEYLOG_FILE", log_.c_str(), 1);
    TiedStart start;
    start.argv = {exe.string()};
    pid_ = StartTied(start);
    unsetenv("WLKEYLOG_FILE");
  }
  ~KeyLogger() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  pid_t Pid() const { return pid_; }
  std::vector<std::string> Log() const { return Lines(log_); }
  // The window has the keyboard.
  bool Ready() const {
    return WaitFor([&] { return !Starting(Log(), "ready").empty(); }, 10000);
  }

 private:
  std::filesystem::path log_;
  pid_t pid_ = -1;
};

// A key as typed, and the keysym the window is to log for it.
struct TypedKey {
  std::uint8_t key;
  bool shifted;
  const char* logged;
};

const TypedKey typedKeys[] = {
    {'T', true, "T"},           {'E', false, "e"},          {'S', false, "s"},
    {'1', false, "1"},          {'1', true, "exclam"},      {vk::Oem1, true, "colon"},
    {vk::Oem1, false, "semicolon"}, {vk::OemMinus, true, "underscore"}, {vk::Oem7, true, "quotedbl"},
    {vk::Space, false, "space"}, {vk::Return, false, "Return"}, {vk::Numpad0 + 7, false, "KP_Home"},
    {vk::F5, false, "F5"},      {'Z', true, "Z"},           {'9', true, "parenleft"},
};

class GnomeKde : public testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    if (!HeadlessDesktop::Installed(GetParam()))
      GTEST_SKIP() << HeadlessDesktop::Name(GetParam()) << " is not installed (./test --desktops installs it)";
  }
};

TEST_P(GnomeKde, KeysReachTheWindowInOrderNoneLost) {
  HeadlessDesktop desktop(GetParam());
  std::string problem;
  auto server = Open(GetParam(), problem);
  ASSERT_TRUE(server) << problem << "\n" << desktop.Log();
  KeyLogger logger(desktop);
  ASSERT_TRUE(logger.Ready()) << desktop.Log();

  std::vector<std::string> expected;
  constexpr int rounds = 14;  // about 300 key lines
  for (int round = 0; round < rounds; ++round) {
    for (const TypedKey& typed : typedKeys) {
      server->Hold();
      if (typed.shifted) {
        server->Key(vk::Shift, false);
        expected.push_back("key Shift_L");
      }
      server->Key(typed.key, false);
      server->Key(typed.key, true);
      if (typed.shifted) server->Key(vk::Shift, true);
      server->Send();
      expected.push_back(std::string("key ") + typed.logged);
    }
  }
  ASSERT_TRUE(WaitFor([&] { return Starting(logger.Log(), "key ").size() >= expected.size(); }, 15000))
      << Starting(logger.Log(), "key ").size() << " of " << expected.size();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // none more than sent
  std::vector<std::string> logged;
  for (const auto& line : Starting(logger.Log(), "key ")) logged.push_back(line.substr(0, line.rfind(' ')));
  EXPECT_EQ(logged, expected);
}

// The pointer is driven into the top left corner, then across the screen in
// rows of equal steps: wherever the window is, each step over it arrives
// as a motion to the right, of that step on KWin, near it on mutter.
TEST_P(GnomeKde, PointerMovesArriveAsSent) {
  HeadlessDesktop desktop(GetParam());
  std::string problem;
  auto server = Open(GetParam(), problem);
  ASSERT_TRUE(server) << problem;
  KeyLogger logger(desktop);
  ASSERT_TRUE(logger.Ready()) << desktop.Log();

  constexpr int step = 20, columns = 1280 / step, rows = 800 / step;
  server->MovePointer(-4000, -4000);
  for (int row = 0; row < rows; ++row) {
    for (int column = 1; column < columns; ++column) server->MovePointer(step, 0);
    server->MovePointer(-4000, step);  // back to the left edge, one row down
  }
  ASSERT_TRUE(WaitFor([&] { return Starting(logger.Log(), "motion ").size() >= 40; }, 10000)) << desktop.Log();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  int steps = 0;
  int lastX = -1, lastY = -1;
  for (const auto& line : Starting(logger.Log(), "motion ")) {
    std::istringstream in(line.substr(7));
    int x, y;
    in >> x >> y;
    if (lastX >= 0 && y == lastY && x > lastX) {
      if (GetParam() == Kind::Kwin) {
        EXPECT_EQ(x - lastX, step) << line << " after " << lastX;
      } else {
        // mutter's pointer lands near the step, not always on it: of 1700
        // steps of 20 px, 1590 came as 20, the others as 19, 21 or 22.
        EXPECT_NEAR(x - lastX, step, step / 4) << line << " after " << lastX;
      }
      ++steps;
    }
    lastX = x;
    lastY = y;
  }
  // The window is 400 x 300: about 20 steps on each of 15 rows over it.
  EXPECT_GE(steps, 200);
}

INSTANTIATE_TEST_SUITE_P(Compositors, GnomeKde, testing::Values(Kind::Mutter, Kind::Kwin),
                         [](const auto& info) { return info.param == Kind::Mutter ? "Mutter" : "Kwin"; });

class KdeOnly : public testing::Test {
 protected:
  void SetUp() override {
    if (!HeadlessDesktop::Installed(Kind::Kwin)) GTEST_SKIP() << "kwin_wayland is not installed (./test --desktops installs it)";
  }
};

TEST_F(KdeOnly, TheWindowWithTheKeyboardIsToldWithItsPid) {
  HeadlessDesktop desktop(Kind::Kwin);
  std::string problem;
  auto server = Open(Kind::Kwin, problem);
  ASSERT_TRUE(server) << problem;
  EXPECT_EQ(server->Limits().find("куда идут клавиши"), std::string::npos) << server->Limits();
  KeyLogger logger(desktop);
  ASSERT_TRUE(logger.Ready()) << desktop.Log();
  ASSERT_TRUE(WaitFor([&] { return server->KeyFocus().pid == logger.Pid(); }, 5000))
      << "told pid " << server->KeyFocus().pid << ", the window's " << logger.Pid();
  EXPECT_NE(server->KeyFocus().window, 0u);
}

// KWin itself activates each new window: the focus wished for goes back
// to the earlier program's window, once, and a later program's window
// then keeps the focus KWin gives it.
TEST_F(KdeOnly, TheFocusGoesOnceToTheFirstWindowOfTheProgramWishedFor) {
  HeadlessDesktop desktop(Kind::Kwin);
  std::string problem;
  auto server = Open(Kind::Kwin, problem);
  ASSERT_TRUE(server) << problem;
  KeyLogger first(desktop, "first");
  ASSERT_TRUE(first.Ready());
  KeyLogger second(desktop, "second");
  ASSERT_TRUE(second.Ready());
  ASSERT_TRUE(WaitFor([&] { return server->KeyFocus().pid == second.Pid(); }, 5000));

  const pid_t wanted = first.Pid();
  server->FocusFirstWindowOf([wanted](pid_t pid) { return pid == wanted; });
  EXPECT_TRUE(WaitFor([&] { return server->KeyFocus().pid == wanted; }, 5000))
      << "told pid " << server->KeyFocus().pid << ", the first window's " << wanted;
  EXPECT_TRUE(WaitFor([&] { return Starting(first.Log(), "ready").size() == 2; }, 5000)) << "it had the keyboard again";

  KeyLogger third(desktop, "third");
  ASSERT_TRUE(third.Ready());
  ASSERT_TRUE(WaitFor([&] { return server->KeyFocus().pid == third.Pid(); }, 5000));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(server->KeyFocus().pid, third.Pid()) << "a later program keeps the focus KWin gave it";
}

TEST_F(KdeOnly, TheCloseRequestReachesTheWindowsOfTheProcessesOnly) {
  HeadlessDesktop desktop(Kind::Kwin);
  std::string problem;
  auto server = Open(Kind::Kwin, problem);
  ASSERT_TRUE(server) << problem;
  KeyLogger closed(desktop, "closed");
  KeyLogger kept(desktop, "kept");
  ASSERT_TRUE(closed.Ready());
  ASSERT_TRUE(kept.Ready());
  server->KeyFocus();  // the windows told by now
  server->CloseWindowsOf({closed.Pid()});
  EXPECT_TRUE(WaitFor([&] {
    server->KeyFocus();
    return !Starting(closed.Log(), "close").empty();
  }, 5000)) << "the close request came";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(Starting(kept.Log(), "close").empty());
}

TEST_F(KdeOnly, WithoutTheDesktopEntryThereIsNoInputAndTheProblemNamesIt) {
  HeadlessDesktop desktop(Kind::Kwin, {.entry = false});
  std::string problem;
  EXPECT_FALSE(Open(Kind::Kwin, problem));
  EXPECT_NE(problem.find("X-KDE-Wayland-Interfaces"), std::string::npos) << problem;
}

TEST(GnomeOnly, ABusWithoutMutterGivesNoServerAndSaysWhy) {
  if (!HeadlessDesktop::Installed(Kind::Kwin)) GTEST_SKIP() << "kwin_wayland is not installed";
  // KWin's bus has no RemoteDesktop of mutter's.
  HeadlessDesktop desktop(Kind::Kwin);
  std::string problem;
  EXPECT_FALSE(desktop::linux_impl::OpenMutterServer(problem));
  EXPECT_NE(problem.find("org.gnome.Mutter.RemoteDesktop"), std::string::npos) << problem;
}

}  // namespace
