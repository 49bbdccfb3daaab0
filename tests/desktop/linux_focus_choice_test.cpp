// Which window the focus follower gives the focus to, how, and whose it
// says a key is, on an X server of the test's own with windows the test
// makes as programs and window managers make theirs: a top-level window
// with an inner window mapped before it (as xev, Xt and Tk programs do), a
// frame with decorations that holds the program's window, nested, the one
// that carries WM_STATE, and the input models of WM_HINTS and
// WM_TAKE_FOCUS. Every window is the test's own, so each belongs to the
// process that asks for the focus: only the rules tell them apart.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "child_process.h"
#include "platform/desktop/linux/x11/x11_windows.h"
#include "wait_for.h"
#include "x_window_of_pid.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;
using desktop::linux_impl::TopLevelWindows;

class FocusChoice : public testing::Test {
 protected:
  void SetUp() override {
    d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    root = DefaultRootWindow(d);
    FocusTo(PointerRoot);
    PointerTo(1000, 760);
  }
  void TearDown() override {
    if (d) XCloseDisplay(d);
  }

  Window Make(Window parent, int x, int y, unsigned width, unsigned height) {
    const Window w = XCreateSimpleWindow(d, parent, x, y, width, height, 0, 0, 0);
    XSync(d, False);
    return w;
  }
  void Map(Window w) {
    XMapWindow(d, w);
    XSync(d, False);
  }
  // The WM_STATE that a window manager puts on a window it manages.
  void Managed(Window w) {
    const Atom state = XInternAtom(d, "WM_STATE", False);
    const long normal[2] = {NormalState, None};
    XChangeProperty(d, w, state, state, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(normal), 2);
    XSync(d, False);
  }
  // An input hint, when there is one, and WM_TAKE_FOCUS, when listed.
  void Model(Window w, std::optional<bool> input, bool takeFocus) {
    if (input) {
      XWMHints hints{};
      hints.flags = InputHint;
      hints.input = *input ? True : False;
      XSetWMHints(d, w, &hints);
    }
    std::vector<Atom> protocols = {XInternAtom(d, "WM_DELETE_WINDOW", False)};
    if (takeFocus) protocols.push_back(XInternAtom(d, "WM_TAKE_FOCUS", False));
    XSetWMProtocols(d, w, protocols.data(), static_cast<int>(protocols.size()));
    XSync(d, False);
  }
  // A root child that the process shows and names in _NET_WM_PID; 0 while there is none.
  Window ShownWindowOf(pid_t pid) {
    return WindowOfPid(d, pid, [&](Window w) {
      XWindowAttributes attributes{};
      return XGetWindowAttributes(d, w, &attributes) && attributes.map_state == IsViewable;
    });
  }
  Window Focus() {
    Window w = 0;
    int revert = 0;
    XGetInputFocus(d, &w, &revert);
    return w;
  }
  void FocusTo(Window w) {
    XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
  }
  void PointerTo(int x, int y) {
    XWarpPointer(d, None, root, 0, 0, 0, 0, x, y);
    XSync(d, False);
  }
  // The WM_TAKE_FOCUS message the window received, once it came; its time
  // stamp, or nothing within the time.
  std::optional<long> TakeFocusTime(Window w, int ms = 5000) {
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom takeFocus = XInternAtom(d, "WM_TAKE_FOCUS", False);
    std::optional<long> time;
    WaitFor(
        [&] {
          XEvent e;
          while (XCheckTypedWindowEvent(d, w, ClientMessage, &e)) {
            if (e.xclient.message_type == protocols && static_cast<Atom>(e.xclient.data.l[0]) == takeFocus) {
              time = e.xclient.data.l[1];
            }
          }
          return time.has_value();
        },
        ms);
    return time;
  }
  // The focus follower wants to give the focus to the test's own windows.
  void WishForOwnWindows(TopLevelWindows& registry) {
    registry.FocusFirstWindow([self = getpid()](pid_t pid) { return pid == self; });
  }

  XvfbServer x;
  Display* d = nullptr;
  Window root = 0;
};

// xev maps its inner window first, then its top-level window: the inner
// one is viewable as soon as the other is, and comes first among the
// windows mapped. Shown before the wish or after, the top-level window is
// the one to get the focus.
TEST_F(FocusChoice, AProgramsTopLevelWindowGetsTheFocusNeverItsInnerWindow) {
  struct Case {
    const char* name;
    bool shownBeforeTheWish;
  };
  for (const Case& c : {Case{"shown after the wish", false}, Case{"shown before the wish", true}}) {
    SCOPED_TRACE(c.name);
    FocusTo(PointerRoot);
    TopLevelWindows registry;
    ASSERT_TRUE(registry.Usable());
    const Window top = Make(root, 50, 50, 200, 200);
    const Window inner = Make(top, 10, 10, 50, 50);
    if (!c.shownBeforeTheWish) WishForOwnWindows(registry);
    Map(inner);
    Map(top);
    if (c.shownBeforeTheWish) {
      ASSERT_TRUE(WaitFor([&] {
        PointerTo(100, 100);
        return registry.Focused().window == top;
      })) << "the registry took the window in";
      PointerTo(1000, 760);
      WishForOwnWindows(registry);
    }
    ASSERT_TRUE(WaitFor([&] { return Focus() != PointerRoot; })) << "the focus was given";
    EXPECT_EQ(Focus(), top) << "not to the inner window " << inner;
    XDestroyWindow(d, top);
    XSync(d, False);
  }
}

// A frame of a window manager's: decorations made before the program's
// window, which the frame holds inside a window of its own, and which
// alone carries WM_STATE. The program's window gets the focus; a key is
// the program's wherever in the frame the focus is: on the frame, on a
// decoration, on the program's window or on an inner window of its own.
TEST_F(FocusChoice, InAFrameTheWindowThatCarriesWmStateIsTheProgramsWindow) {
  TopLevelWindows registry;
  ASSERT_TRUE(registry.Usable());
  const Window frame = Make(root, 100, 100, 320, 260);
  const Window title = Make(frame, 0, 0, 320, 20);
  const Window button = Make(title, 300, 2, 16, 16);
  const Window plate = Make(frame, 0, 20, 320, 240);
  const Window program = Make(plate, 0, 0, 320, 240);
  const Window inner = Make(program, 10, 10, 100, 100);
  for (Window w : {inner, program, plate, button, title}) Map(w);
  Managed(program);
  WishForOwnWindows(registry);
  Map(frame);
  ASSERT_TRUE(WaitFor([&] { return Focus() != PointerRoot; })) << "the focus was given";
  EXPECT_EQ(Focus(), program);

  struct Case {
    const char* name;
    Window focus;
  };
  const Case cases[] = {
      {"the frame", frame}, {"a decoration", button}, {"the program's window", program}, {"its inner window", inner}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FocusTo(c.focus);
    EXPECT_TRUE(WaitFor([&] { return registry.Focused().window == program; })) << registry.Focused().window;
    EXPECT_EQ(registry.Focused().pid, getpid());
    FocusTo(root);
    ASSERT_TRUE(WaitFor([&] { return registry.Focused().window == 0; }));
  }
}

// The program's window is taken in by the manager after its frame is
// shown. The frame is another process's, here the X test fixture's window,
// as a manager's is. Inside it, a window without WM_STATE is no program's
// window and gets no focus; once the manager puts WM_STATE on it, it does.
// Keys the window takes meanwhile are its own maker's.
TEST_F(FocusChoice, AWindowInAFrameGetsTheFocusOnceTheManagerTookItIn) {
  const fs::path dir = fs::temp_directory_path() / ("tessarin-focus-choice-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path copy = dir / ("frame-" + std::to_string(getpid()));
  fs::copy_file(XKEYLOG_DIR "/xkeylog", copy);
  setenv("XKEYLOG_NO_FOCUS", "1", 1);
  setenv("XKEYLOG_SIZE", "320x260", 1);
  const pid_t maker = StartInOwnSession(copy.string());
  unsetenv("XKEYLOG_NO_FOCUS");
  unsetenv("XKEYLOG_SIZE");
  struct Ending {
    pid_t pid;
    fs::path dir;
    ~Ending() {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      fs::remove_all(dir);
    }
  } ending{maker, dir};
  Window frame = 0;
  ASSERT_TRUE(WaitFor([&] { return (frame = ShownWindowOf(maker)) != 0; })) << "the frame is shown";

  TopLevelWindows registry;
  ASSERT_TRUE(registry.Usable());
  WishForOwnWindows(registry);
  const Window program = Make(frame, 0, 20, 320, 240);
  Map(program);
  // The follower took the map in: keys under the pointer go to the frame,
  // whose maker is the fixture.
  PointerTo(10, 100);
  ASSERT_TRUE(WaitFor([&] { return registry.Focused().window == frame && registry.Focused().pid == maker; }));
  PointerTo(1000, 760);
  EXPECT_EQ(Focus(), PointerRoot) << "no focus for a window in a frame that carries no WM_STATE";
  // A manager may give it the focus before it puts WM_STATE on it: the key
  // is then the window's maker's, not the frame's.
  FocusTo(program);
  EXPECT_TRUE(WaitFor([&] { return registry.Focused().window == program && registry.Focused().pid == getpid(); }));
  FocusTo(PointerRoot);
  ASSERT_TRUE(WaitFor([&] { return registry.Focused().window == 0; }));

  Managed(program);
  EXPECT_TRUE(WaitFor([&] { return Focus() == program; })) << "the focus once it carries WM_STATE";
}

// ICCCM 4.1.7: the input hint and WM_TAKE_FOCUS say whether the focus is
// set on the window, whether it is told with a time stamp of the server's,
// or neither. A window that takes no input is passed over for the next
// window of the program.
TEST_F(FocusChoice, EachInputModelIsFollowed) {
  struct Case {
    const char* name;
    std::optional<bool> input;
    bool takeFocus;
    bool focusSet;
    bool told;
  };
  const Case cases[] = {
      {"no hints, as xev sets none: passive", std::nullopt, false, true, false},
      {"passive", true, false, true, false},
      {"locally active", true, true, true, true},
      {"globally active, as Wine's windows are", false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FocusTo(PointerRoot);
    TopLevelWindows registry;
    ASSERT_TRUE(registry.Usable());
    const Window w = Make(root, 50, 50, 200, 200);
    Model(w, c.input, c.takeFocus);
    WishForOwnWindows(registry);
    Map(w);
    if (c.told) {
      const auto time = TakeFocusTime(w);
      ASSERT_TRUE(time.has_value()) << "WM_TAKE_FOCUS came";
      EXPECT_NE(*time, CurrentTime) << "with a time stamp of the server's";
      // The focus, when it is set, is set before the message is sent.
      EXPECT_EQ(Focus(), c.focusSet ? w : PointerRoot);
    } else {
      ASSERT_TRUE(WaitFor([&] { return Focus() == w; })) << "the focus was set";
      EXPECT_FALSE(TakeFocusTime(w, 0).has_value()) << "and nothing was told";
    }
    XDestroyWindow(d, w);
    XSync(d, False);
  }
}

TEST_F(FocusChoice, AWindowThatTakesNoInputIsPassedOverForTheProgramsNextWindow) {
  TopLevelWindows registry;
  ASSERT_TRUE(registry.Usable());
  WishForOwnWindows(registry);
  const Window noInput = Make(root, 50, 50, 200, 200);
  Model(noInput, false, false);
  Map(noInput);
  // The follower took the window in: the pointer over it says so.
  PointerTo(100, 100);
  ASSERT_TRUE(WaitFor([&] { return registry.Focused().window == noInput; }));
  PointerTo(1000, 760);
  const Window next = Make(root, 300, 50, 200, 200);
  Map(next);
  EXPECT_TRUE(WaitFor([&] { return Focus() == next; })) << "the wish waited for a window that takes input";
  EXPECT_FALSE(TakeFocusTime(noInput, 0).has_value());
}

}  // namespace
