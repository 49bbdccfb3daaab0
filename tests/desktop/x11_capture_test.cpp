// Pictures of an X display as its server holds them, under an Xvfb of the
// test's own: the whole screen, a window's part of it cut to the screen,
// a window that is gone, and no picture without an X display.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

#include "platform/desktop/linux/x11/x11_capture.h"
#include "xvfb_server.h"

namespace {

using desktop::linux_impl::X11Capture;

class X11CaptureTest : public testing::Test {
 protected:
  void SetUp() override { d = XOpenDisplay(x.Display().c_str()); }
  void TearDown() override {
    if (d) XCloseDisplay(d);
  }
  // A window of one colour, mapped without a window manager, where asked.
  Window Shown(int left, int top, unsigned width, unsigned height, unsigned long colour) {
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), left, top, width, height, 0, 0, colour);
    XMapWindow(d, w);
    XSync(d, False);
    return w;
  }

  XvfbServer x{{"-screen", "0", "640x480x24"}};
  Display* d = nullptr;
};

TEST_F(X11CaptureTest, TheScreenAndAWindowsPartOfItAreTheServersImage) {
  ASSERT_NE(d, nullptr);
  const Window red = Shown(30, 40, 200, 150, 0xff0000);
  Shown(150, 100, 50, 50, 0x0000ff);  // over the red one, as the screen shows it
  X11Capture capture;
  const image::Picture screen = capture.Take(0);
  ASSERT_TRUE(screen.Taken()) << screen.unavailable;
  EXPECT_EQ(screen.width, 640);
  EXPECT_EQ(screen.height, 480);
  EXPECT_EQ(screen.pixels.at(40 * 640 + 30), 0xff0000u);
  EXPECT_EQ(screen.pixels.at(120 * 640 + 170), 0x0000ffu);

  const image::Picture window = capture.Take(red);
  ASSERT_TRUE(window.Taken()) << window.unavailable;
  EXPECT_EQ(window.width, 200);
  EXPECT_EQ(window.height, 150);
  EXPECT_EQ(window.pixels.front(), 0xff0000u);
  EXPECT_EQ(window.pixels.at(80 * 200 + 140), 0x0000ffu) << "the window over it is in its picture";
}

TEST_F(X11CaptureTest, AWindowPartlyOffTheScreenIsCutToItAndOneThatIsGoneSaysSo) {
  ASSERT_NE(d, nullptr);
  const Window edge = Shown(600, 450, 100, 100, 0x00ff00);
  X11Capture capture;
  const image::Picture cut = capture.Take(edge);
  ASSERT_TRUE(cut.Taken()) << cut.unavailable;
  EXPECT_EQ(cut.width, 40);
  EXPECT_EQ(cut.height, 30);
  XDestroyWindow(d, edge);
  XSync(d, False);
  const image::Picture gone = capture.Take(edge);
  EXPECT_FALSE(gone.Taken());
  EXPECT_NE(gone.unavailable.find("больше нет"), std::string::npos) << gone.unavailable;
}

TEST_F(X11CaptureTest, WithoutAnXDisplayThereIsNoPictureAndItSaysWhy) {
  const std::string display = x.Display();
  unsetenv("DISPLAY");
  const image::Picture none = X11Capture().Take(0);
  setenv("DISPLAY", display.c_str(), 1);
  EXPECT_FALSE(none.Taken());
  EXPECT_NE(none.unavailable.find("нет дисплея X"), std::string::npos) << none.unavailable;
}

}  // namespace
