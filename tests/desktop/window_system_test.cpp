// The window system chosen as the program starts: a table of environments
// and options, and the kind each chooses or the line it fails with; none
// of it asks a server. Then what the Linux desktop makes of its display
// server: where the server cannot name the focused window's process, the
// toolkit's word tells whether the simulator's own window has the
// keyboard; the own window's place, the server's limits and the kind's
// name are passed on as they are, and its pictures are the kind's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>

#include "platform/desktop/linux/linux_desktop.h"
#include "platform/desktop/linux/window_system_choice.h"
#include "platform/desktop/linux/window_systems.h"
#include "xvfb_server.h"

namespace {

using desktop::linux_impl::ChooseKind;
using desktop::linux_impl::KindWish;

struct ChoiceCase {
  const char* name;
  KindWish wish;
  std::map<std::string, std::string> environment;
  std::string kind;     // empty: no kind
  std::string problem;  // what the line holds, when no kind
};

const std::string kBoth = "переменные WAYLAND_DISPLAY и DISPLAY не заданы";

TEST(WindowSystemChoice, ByOptionsThenEnvironmentInTheirOrder) {
  const ChoiceCase cases[] = {
      {"X alone", {}, {{"DISPLAY", ":1"}}, "x11", {}},
      {"Wayland alone", {}, {{"WAYLAND_DISPLAY", "wayland-1"}}, "wayland", {}},
      {"both: Wayland first", {}, {{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "wayland-1"}}, "wayland", {}},
      {"an X session beside a compositor", {}, {{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "w"}, {"XDG_SESSION_TYPE", "x11"}},
       "x11", {}},
      {"a Wayland session with XWayland", {}, {{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "w"}, {"XDG_SESSION_TYPE", "wayland"}},
       "wayland", {}},
      {"a Wayland session named beside X alone", {}, {{"DISPLAY", ":1"}, {"XDG_SESSION_TYPE", "wayland"}}, "x11", {}},
      {"an X session named beside a compositor alone", {}, {{"WAYLAND_DISPLAY", "w"}, {"XDG_SESSION_TYPE", "x11"}},
       "wayland", {}},
      {"a session type of no kind", {}, {{"DISPLAY", ":1"}, {"XDG_SESSION_TYPE", "tty"}}, "x11", {}},
      {"an empty variable is none", {}, {{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", ""}}, "x11", {}},
      {"--desktop over everything", {"x11", {}, false},
       {{"WAYLAND_DISPLAY", "w"}, {"XDG_SESSION_TYPE", "wayland"}, {"TESSARIN_DESKTOP", "wayland"}}, "x11", {}},
      {"--desktop wayland without its display", {"wayland", {}, false}, {{"DISPLAY", ":1"}}, "wayland", {}},
      {"TESSARIN_DESKTOP over the session", {}, {{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "w"}, {"TESSARIN_DESKTOP", "x11"}},
       "x11", {}},
      {"TESSARIN_DESKTOP of no kind", {}, {{"DISPLAY", ":1"}, {"TESSARIN_DESKTOP", "mir"}}, {},
       "TESSARIN_DESKTOP=\"mir\" не называет ни x11, ни wayland"},
      {"an empty TESSARIN_DESKTOP is none", {}, {{"DISPLAY", ":1"}, {"TESSARIN_DESKTOP", ""}}, "x11", {}},
      {"-display names an X display", {"", ":5", false}, {{"WAYLAND_DISPLAY", "w"}}, "x11", {}},
      {"--desktop over -display", {"wayland", ":5", false}, {}, "wayland", {}},
      {"nothing", {}, {}, {}, kBoth},
      {"a session type alone", {}, {{"XDG_SESSION_TYPE", "wayland"}}, {}, kBoth},
      {"the user's platform needs no display", {"", "", true}, {}, "none", {}},
      {"the user's platform beside a display", {"", "", true}, {{"DISPLAY", ":1"}}, "x11", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto environment = [&](const char* name) -> std::optional<std::string> {
      const auto it = c.environment.find(name);
      return it == c.environment.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    const auto choice = ChooseKind(c.wish, environment);
    EXPECT_EQ(choice.kind, c.kind);
    if (c.kind.empty()) {
      EXPECT_TRUE(choice.problem.starts_with("нет дисплея: ")) << choice.problem;
      EXPECT_NE(choice.problem.find(c.problem), std::string::npos) << choice.problem;
      EXPECT_EQ(choice.problem.find('\n'), std::string::npos) << "one line";
    } else {
      EXPECT_EQ(choice.problem, "");
    }
  }
}

TEST(WindowSystemKinds, EachNamesItsQtPlatform) {
  using desktop::linux_impl::KindNamed;
  EXPECT_STREQ(KindNamed("x11")->qtPlatform, "xcb");
  EXPECT_STREQ(KindNamed("wayland")->qtPlatform, "wayland");
  EXPECT_STREQ(KindNamed("none")->qtPlatform, "offscreen");
  EXPECT_EQ(KindNamed("mir"), nullptr);
  EXPECT_EQ(KindNamed("none")->problem(""), "");
  const auto key = KindNamed("none")->stopKey([] {});
  EXPECT_NE(key->Grab(), "") << "no stop key without a display";
}

// The desktop pictures the screen as the kind chosen does, whatever else
// the environment names: with this Xvfb as DISPLAY (as XWayland's would be
// beside a compositor), the x11 desktop has its screen, and the wayland
// and display-less ones take none and say so.
TEST(WindowSystemKinds, TheDesktopPicturesAsItsKindDoesNotAsTheEnvironmentNames) {
  using desktop::linux_impl::KindNamed;
  XvfbServer x{{"-screen", "0", "640x480x24"}};
  struct Case {
    const char* kind;
    const char* why;  // in the line of a kind that takes none
  };
  for (const Case& c : {Case{"x11", nullptr}, Case{"wayland", "Wayland"}, Case{"none", "нет дисплея"}}) {
    SCOPED_TRACE(c.kind);
    desktop::LinuxDesktop desktop(KindNamed("none")->open().server, c.kind);
    const image::Picture screen = desktop.Capture(0);
    if (!c.why) {
      ASSERT_TRUE(screen.Taken()) << screen.unavailable;
      EXPECT_EQ(screen.width, 640);
      EXPECT_EQ(screen.height, 480);
    } else {
      EXPECT_FALSE(screen.Taken());
      EXPECT_NE(screen.unavailable.find(c.why), std::string::npos) << screen.unavailable;
    }
  }
}

// A display server that tells what it is told, and whatever focus the test gives.
class ToldServer : public desktop::linux_impl::DisplayServer {
 public:
  struct Told {
    desktop::linux_impl::FocusedWindow focus;
    std::vector<desktop::linux_impl::OwnWindowPlace> places;
  };
  explicit ToldServer(Told& told) : told_(told) {}
  void Key(std::uint8_t, bool) override {}
  void MovePointer(int, int) override {}
  void Hold() override {}
  void Send() override {}
  void CloseWindowsOf(const std::vector<pid_t>&) override {}
  desktop::linux_impl::FocusedWindow KeyFocus() override { return told_.focus; }
  void FocusFirstWindowOf(std::function<bool(pid_t)>) override {}
  void PlaceOwnWindow(const desktop::linux_impl::OwnWindowPlace& place) override { told_.places.push_back(place); }
  std::string Limits() const override { return "где клавиши, не известно"; }

 private:
  Told& told_;
};

struct OwnKeyboardCase {
  const char* name;
  pid_t focusedPid;        // 0: the server cannot tell; -1: the simulator's own
  bool toolkitHasIt;       // the toolkit says its window has the keyboard
  bool toolkitTold;        // the program told the desktop the toolkit's word
  bool own;
};

TEST(LinuxDesktopOnAServer, TheToolkitTellsTheOwnWindowWhereTheServerCannot) {
  const OwnKeyboardCase cases[] = {
      {"the server names another program", 4242, true, true, false},
      {"the server names the simulator", -1, false, true, true},
      {"the server cannot tell, the toolkit has it", 0, true, true, true},
      {"the server cannot tell, the toolkit has it not", 0, false, true, false},
      {"the server cannot tell, no toolkit told", 0, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ToldServer::Told told;
    told.focus.pid = c.focusedPid < 0 ? getpid() : c.focusedPid;
    told.focus.window = told.focus.pid ? 77 : 0;
    desktop::LinuxDesktop desk(std::make_unique<ToldServer>(told), "wayland");
    bool has = c.toolkitHasIt;
    if (c.toolkitTold) desk.KnowOwnKeyboard([&] { return has; });
    EXPECT_EQ(desk.KeysGoTo().ownWindow, c.own);
    if (c.focusedPid == 0 && c.toolkitTold) {
      has = !has;
      EXPECT_EQ(desk.KeysGoTo().ownWindow, !c.own) << "asked at each key, not once";
    }
  }
}

TEST(LinuxDesktopOnAServer, PassesThePlaceTheLimitsAndTheKindOn) {
  ToldServer::Told told;
  desktop::LinuxDesktop desk(std::make_unique<ToldServer>(told), "wayland");
  desk.PlaceOwnWindow({429, 531, 586, 198, true});
  ASSERT_EQ(told.places.size(), 1u);
  EXPECT_EQ(told.places[0].left, 429);
  EXPECT_EQ(told.places[0].top, 531);
  EXPECT_EQ(told.places[0].width, 586);
  EXPECT_EQ(told.places[0].height, 198);
  EXPECT_TRUE(told.places[0].onTop);
  EXPECT_EQ(desk.Limits(), "где клавиши, не известно");
  EXPECT_EQ(desk.WindowSystem(), "wayland");
}

}  // namespace
