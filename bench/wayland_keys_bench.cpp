// The keys on Wayland against those on X11: key presses and releases per
// second through the Wayland desktop's virtual keyboard, under a headless
// sway of the benchmark's own, each event sent and flushed as the desktop
// sends a key, against raw XTest events with one flush each under an Xvfb
// of its own; the best of three rounds of each. Target: the virtual
// keyboard at least as fast as raw XTest.
//   wayland_keys_bench [PRESSES]     (default 20000)
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "headless_sway.h"
#include "platform/desktop/linux/wayland/wayland_server.h"
#include "ratio_line.h"
#include "raw_xtest_rate.h"
#include "xvfb_server.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Each press and release as the desktop sends them; the compositor reads
// as fast as they come, or the desktop waits for it.
double VirtualKeyboardRate(desktop::linux_impl::DisplayServer& server, int presses) {
  const auto start = Clock::now();
  for (int i = 0; i < presses; ++i) {
    server.Key('A', false);
    server.Key('A', true);
  }
  return 2.0 * presses / Seconds(Clock::now() - start);
}

}  // namespace

int main(int argc, char** argv) {
  const int presses = argc > 1 ? std::atoi(argv[1]) : 20000;
  double raw = 0, virtualKeyboard = 0;
  {
    XvfbServer xvfb;
    for (int round = 0; round < 3; ++round) raw = std::max(raw, RawXTestRate(presses));
  }
  {
    HeadlessSway sway;
    const auto opening = desktop::linux_impl::OpenWaylandServer();
    if (!opening.server) {
      std::printf("no virtual keyboard under sway: %s\n", opening.problem.c_str());
      return 1;
    }
    for (int round = 0; round < 3; ++round) virtualKeyboard = std::max(virtualKeyboard, VirtualKeyboardRate(*opening.server, presses));
  }
  std::printf("key events: %.2f us each over the virtual keyboard under sway, %.2f us raw XTest under Xvfb\n",
              1e6 / virtualKeyboard, 1e6 / raw);
  ratio_line::AtLeast("virtual keyboard key rate / raw XTest", virtualKeyboard / raw, 1.0);
  return 0;
}
