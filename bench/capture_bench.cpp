// A picture of the screen as a crash's is taken: the X server's image of
// a 1280 × 1024 screen (an Xvfb of the benchmark's own) read by the Linux
// desktop, then encoded as the PNG and the small PNG that --artifacts
// keeps. The screen shows what a desktop shows: flat panels, gradients and
// a window of noise, which PNG compresses worst. Figures, the median of
// the pictures taken, in milliseconds:
//   - the capture alone, the encoding alone, and both (the time a tick
//     that sees a crash spends on its picture), target at most 100 ms.
//   capture_bench [PICTURES]     (default 20)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/desktop/linux/linux_desktop.h"
#include "platform/image/png.h"
#include "ratio_line.h"
#include "xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Panels, gradients and noise on the root window, drawn once.
void DrawDesktop(Display* d) {
  const int width = 1280, height = 1024;
  const Window root = DefaultRootWindow(d);
  Visual* visual = DefaultVisual(d, DefaultScreen(d));
  std::vector<char> bytes(static_cast<std::size_t>(width) * height * 4);
  auto* pixels = reinterpret_cast<std::uint32_t*>(bytes.data());
  std::mt19937 noise(7);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t p = 0x2e3440;                                                       // the background
      if (y < 28) p = 0xd8dee9;                                                         // a panel
      if (x > 100 && x < 700 && y > 80 && y < 600) p = 0xffffff;                        // a window
      if (x > 100 && x < 700 && y > 80 && y < 104) p = 0x3b7fc4 + (x - 100) / 5;        // its caption
      if (x > 760 && x < 1220 && y > 300 && y < 700) p = noise() & 0xffffff;            // a picture
      if (x > 120 && x < 680 && y > 120 && y < 580 && (y / 14) % 2 == 0 && (x / 7) % 3) p = 0x202020;  // text
      pixels[static_cast<std::size_t>(y) * width + x] = p;
    }
  }
  XImage* image = XCreateImage(d, visual, 24, ZPixmap, 0, bytes.data(), width, height, 32, 0);
  const Pixmap pixmap = XCreatePixmap(d, root, width, height, 24);
  XPutImage(d, pixmap, DefaultGC(d, DefaultScreen(d)), image, 0, 0, 0, 0, width, height);
  XSetWindowBackgroundPixmap(d, root, pixmap);
  XClearWindow(d, root);
  XSync(d, False);
  image->data = nullptr;  // the vector's
  XDestroyImage(image);
}

}  // namespace

int main(int argc, char** argv) {
  const int pictures = argc > 1 ? std::max(3, std::atoi(argv[1])) : 20;
  XvfbServer x({"-screen", "0", "1280x1024x24"});
  Display* d = XOpenDisplay(x.Display().c_str());
  if (!d) {
    std::printf("no X display\n");
    return 1;
  }
  DrawDesktop(d);
  desktop::LinuxDesktop system;
  std::vector<double> capture, encode, both;
  std::size_t bytes = 0;
  for (int i = 0; i < pictures; ++i) {
    const auto start = Clock::now();
    const image::Picture picture = system.Capture(0);
    const auto taken = Clock::now();
    if (!picture.Taken() || picture.width != 1280 || picture.height != 1024) {
      std::printf("no picture of 1280 x 1024: %s\n", picture.unavailable.c_str());
      return 1;
    }
    const std::string png = image::PngOf(picture);
    const std::string small = image::PngOf(image::Scaled(picture, 320));
    const auto encoded = Clock::now();
    capture.push_back(Ms(taken - start));
    encode.push_back(Ms(encoded - taken));
    both.push_back(Ms(encoded - start));
    bytes = png.size() + small.size();
  }
  XCloseDisplay(d);
  std::printf("picture of 1280 x 1024: capture %.1f ms, PNG and small PNG %.1f ms, %zu bytes, median of %d\n",
              Median(capture), Median(encode), bytes, pictures);
  ratio_line::Info("screen capture 1280x1024, ms", Median(capture));
  ratio_line::Info("PNG and small PNG 1280x1024, ms", Median(encode));
  return ratio_line::AtMost("capture and PNG 1280x1024, ms", Median(both), 100) ? 0 : 1;
}
