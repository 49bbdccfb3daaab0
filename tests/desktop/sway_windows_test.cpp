// sway's windows as its IPC tells them, under a headless sway of the
// test's own: the focused view's process followed from the events, the
// launched program's first view focused once and not taken back by a late
// window of an earlier launch, the polite close (and none for an X window
// that would be disconnected instead), the own window's place, and the
// keymap replaced. The programs are the key-logging Wayland fixture, the X
// one and xlogo, copied under names of this run's own; each runs in a
// session of its own, as a launch does.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "headless_sway.h"
#include "platform/desktop/linux/wayland/sway/sway_windows.h"
#include "sway_views.h"
#include "wait_for.h"

namespace {

using desktop::linux_impl::FocusedWindow;
using desktop::linux_impl::OwnWindowPlace;
using desktop::linux_impl::SwayWindows;

class SwayWindowsTest : public testing::Test {
 protected:
  // A keyboard on the seat, so that the programs get the keyboard focus
  // and log it.
  void SetUp() override { programs.KeepAKeyboard(); }
  std::unique_ptr<SwayWindows> Open(pid_t ownPid = getpid(), const std::string& xDisplay = "") {
    auto windows = std::make_unique<SwayWindows>(SwayWindows::Options{sway.SwaySock(), ownPid, xDisplay});
    EXPECT_TRUE(windows->Usable());
    return windows;
  }
  bool KeysGoTo(SwayWindows& windows, pid_t pid, int ms = 5000) {
    return WaitFor([&] { return windows.KeyFocus().pid == pid; }, ms);
  }
  // sway's own idea of the focus stays with the process for the time.
  bool FocusStaysWith(SwayWindows& windows, pid_t pid, int ms) {
    return !WaitFor([&] { return FocusedPid(sway) != pid || windows.KeyFocus().pid != pid; }, ms);
  }

  OrphansReaped reaped;
  HeadlessSway sway;
  SwayPrograms programs;
};

TEST_F(SwayWindowsTest, TheFocusedViewsProcessIsKnownAndFollowsTheFocus) {
  const pid_t first = programs.StartKeylog("first");
  ASSERT_TRUE(programs.WaitLogged("first", "ready"));
  // The view already there comes from the tree.
  auto windows = Open();
  EXPECT_EQ(windows->KeyFocus().pid, first);
  EXPECT_NE(windows->KeyFocus().window, 0u);

  const pid_t second = programs.StartKeylog("second");
  ASSERT_TRUE(programs.WaitLogged("second", "ready"));
  EXPECT_TRUE(KeysGoTo(*windows, second)) << "sway gave the new view the focus";
  ASSERT_TRUE(sway.Message({"[pid=" + std::to_string(first) + "] focus"}));
  EXPECT_TRUE(KeysGoTo(*windows, first)) << "focus moved by the operator";

  // An empty workspace holds no view: no window event tells of it.
  ASSERT_TRUE(sway.Message({"workspace 2"}));
  EXPECT_TRUE(KeysGoTo(*windows, 0)) << "on an empty workspace";
  ASSERT_TRUE(sway.Message({"workspace 1"}));
  EXPECT_TRUE(KeysGoTo(*windows, first)) << "and back";

  // The last view's close comes alone, with no focus event after it.
  kill(second, SIGKILL);
  EXPECT_TRUE(programs.WaitEnded(second));
  EXPECT_TRUE(KeysGoTo(*windows, first));
  kill(first, SIGKILL);
  EXPECT_TRUE(programs.WaitEnded(first));
  EXPECT_TRUE(WaitFor([&] { return windows->KeyFocus().pid == 0 && windows->KeyFocus().window == 0; }))
      << "no view is left to have the focus";
}

TEST_F(SwayWindowsTest, TheLastLaunchsFirstViewGetsTheFocusAndALateWindowOfAnEarlierOneDoesNotTakeIt) {
  auto windows = Open();
  // The earlier launch shows a second window well after the later one's.
  const pid_t early = programs.StartKeylog("early", {"WLKEYLOG_SECOND_MS=1500"});
  windows->FocusFirstWindowOf(InSessionOf(early));
  ASSERT_TRUE(programs.WaitLogged("early", "ready"));
  const pid_t last = programs.StartKeylog("last");
  windows->FocusFirstWindowOf(InSessionOf(last));
  ASSERT_TRUE(programs.WaitLogged("last", "ready"));
  EXPECT_TRUE(KeysGoTo(*windows, last));

  ASSERT_TRUE(programs.WaitLogged("early", "mapped", 2, 10000)) << "the late window";
  // sway gives every new view the focus itself; it comes back at once.
  EXPECT_TRUE(WaitFor([&] { return FocusedPid(sway) == last && windows->KeyFocus().pid == last; }, 2000))
      << "the focus came back to the last launch";
  EXPECT_TRUE(FocusStaysWith(*windows, last, 1000)) << "the late window of the earlier launch took the keyboard";
  EXPECT_EQ(programs.Logged("last", "left"), programs.Logged("last", "ready") - 1)
      << "the last launch has the keyboard in the end";
}

// The program may show its window before the wish is made, while another
// program has the focus: the wish finds it among the views already there.
TEST_F(SwayWindowsTest, AViewShownBeforeTheWishGetsTheFocusAndAnOperatorsChoiceStays) {
  auto windows = Open();
  const pid_t program = programs.StartKeylog("program");
  ASSERT_TRUE(programs.WaitLogged("program", "ready"));
  const pid_t other = programs.StartKeylog("other");
  ASSERT_TRUE(programs.WaitLogged("other", "ready"));
  ASSERT_TRUE(KeysGoTo(*windows, other));

  windows->FocusFirstWindowOf(InSessionOf(program));
  EXPECT_TRUE(KeysGoTo(*windows, program)) << "the view shown already got the focus";
  EXPECT_EQ(FocusedPid(sway), program);

  // The operator gives the keyboard to another program: it stays there.
  ASSERT_TRUE(sway.Message({"[pid=" + std::to_string(other) + "] focus"}));
  EXPECT_TRUE(KeysGoTo(*windows, other));
  EXPECT_TRUE(FocusStaysWith(*windows, other, 1000)) << "the focus was given once, not held";
}

TEST_F(SwayWindowsTest, ThePoliteCloseEndsAWaylandProgram) {
  auto windows = Open();
  const pid_t program = programs.StartKeylog("program");
  ASSERT_TRUE(programs.WaitLogged("program", "ready"));
  ASSERT_TRUE(WaitFor([&] { return windows->KeyFocus().pid == program; }));
  windows->CloseWindowsOf({program});
  EXPECT_TRUE(programs.WaitLogged("program", "close"));
  EXPECT_TRUE(programs.WaitEnded(program)) << "it ended of itself";
}

// sway disconnects an X client whose window it is asked to close when the
// window does not list WM_DELETE_WINDOW: such a window is sent nothing, as
// on X11, and its program lives on. One that lists it (the X fixture, and
// xlogo, which Debian's Xaw has list it) is asked politely.
TEST(SwayXwaylandClose, AnXWindowIsAskedToCloseOnlyWhenItListsTheProtocol) {
  OrphansReaped reaped;
  HeadlessSway sway(HeadlessSway::Options{.xwayland = true, .moreConfig = ""});
  SwayPrograms programs;
  const std::string display = OpenXwayland(sway, programs);
  ASSERT_FALSE(display.empty()) << "sway gave no X display";
  auto onX = [&](const std::string& name) {
    return std::vector<std::string>{"DISPLAY=" + display, "XKEYLOG_FILE=" + programs.Log(name).string()};
  };
  std::vector<std::string> withoutDelete = onX("nodelete");
  withoutDelete.push_back("XKEYLOG_NO_DELETE=1");
  const pid_t polite = programs.Start(XKEYLOG_EXE, "xkeylog", {}, onX("xkeylog"));
  const pid_t rude = programs.Start(XKEYLOG_EXE, "nodelete", {}, withoutDelete);
  const pid_t logo = programs.Start("/usr/bin/xlogo", "xlogo", {}, onX("xlogo"));
  ASSERT_TRUE(WaitFor([&] { return ViewOf(sway, polite) && ViewOf(sway, rude) && ViewOf(sway, logo); }, 10000))
      << "the X programs' views, with their processes, are in the tree";
  EXPECT_EQ(ViewOf(sway, rude)->value("shell", ""), "xwayland");

  SwayWindows windows(SwayWindows::Options{sway.SwaySock(), getpid(), display});
  ASSERT_TRUE(windows.Usable());
  windows.CloseWindowsOf({polite, rude, logo});
  EXPECT_TRUE(programs.WaitLogged("xkeylog", "close"));
  EXPECT_TRUE(programs.WaitEnded(polite));
  EXPECT_TRUE(programs.WaitEnded(logo)) << "xlogo closed";
  EXPECT_FALSE(programs.WaitEnded(rude, 1000)) << "the window without the protocol was disconnected";
  EXPECT_TRUE(ViewOf(sway, rude));

  // What the rule keeps it from: sway's kill ends such a program at once.
  ASSERT_TRUE(sway.Message({"[pid=" + std::to_string(rude) + "] kill"}));
  EXPECT_TRUE(programs.WaitEnded(rude));
}

TEST_F(SwayWindowsTest, TheOwnWindowIsPlacedFloatingAndStickyWhenItIsThereAndWhenItComes) {
  struct Case {
    const char* name;
    bool shownFirst;
    bool onTop;
  };
  const Case cases[] = {
      {"shown before the place is asked", true, true},
      {"shown after", false, true},
      {"not on top", true, false},
  };
  const OwnWindowPlace place{429, 531, 586, 198, true};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string("own") + (c.shownFirst ? "1" : "2") + (c.onTop ? "t" : "n");
    // The program's own window is the fixture's here.
    std::unique_ptr<SwayWindows> windows;
    pid_t own = 0;
    OwnWindowPlace asked = place;
    asked.onTop = c.onTop;
    if (c.shownFirst) {
      own = programs.StartKeylog(name);
      ASSERT_TRUE(programs.WaitLogged(name, "mapped"));
      windows = Open(own);
      windows->PlaceOwnWindow(asked);
    } else {
      // The fixture's process is known before it starts: it waits for its window.
      own = programs.StartKeylog(name, {"WLKEYLOG_DELAY_MS=700"});
      windows = Open(own);
      windows->PlaceOwnWindow(asked);
    }
    auto placed = [&] {
      const auto view = ViewOf(sway, own);
      if (!view || view->value("type", "") != "floating_con") return false;
      const auto& rect = (*view)["rect"];
      return rect["x"] == 429 && rect["y"] == 531 && rect["width"] == 586 && rect["height"] == 198;
    };
    EXPECT_TRUE(WaitFor(placed)) << (ViewOf(sway, own) ? ViewOf(sway, own)->dump() : "no view");
    const auto view = ViewOf(sway, own);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->value("sticky", !c.onTop), c.onTop);
    EXPECT_EQ(view->value("border", ""), "none");
    kill(own, SIGKILL);
    EXPECT_TRUE(programs.WaitEnded(own));
  }
}

// With no keyboard on the seat but the one the test makes.
TEST(SwayKeymap, TheKeymapReplacedIsToldOnAReloadAndOnAKeyboardsNewKeymap) {
  OrphansReaped reaped;
  HeadlessSway sway;
  SwayPrograms programs;
  SwayWindows windows(SwayWindows::Options{sway.SwaySock(), getpid(), ""});
  ASSERT_TRUE(windows.Usable());
  std::atomic<int> told{0};
  windows.OnKeymapReplaced([&] { ++told; });
  ASSERT_TRUE(sway.Message({"reload"}));
  EXPECT_TRUE(WaitFor([&] { return told > 0; })) << "a reload";
  const int before = told;
  // A keyboard made anew gets a keymap.
  const pid_t wtype = programs.Start("/usr/bin/wtype", "wtype", {"-k", "Shift_L"});
  EXPECT_TRUE(programs.WaitEnded(wtype));
  EXPECT_TRUE(WaitFor([&] { return told > before; })) << "a new keyboard's keymap";
}

}  // namespace
