#pragma once
// The yardstick of the key rates: key presses and releases a second sent
// as raw XTest events, one flush each, to the display DISPLAY names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>

inline double RawXTestRate(int presses) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 0;
  const KeyCode code = XKeysymToKeycode(d, XK_a);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < presses; ++i) {
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XFlush(d);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XFlush(d);
  }
  XSync(d, False);
  const double rate = 2.0 * presses / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  XCloseDisplay(d);
  return rate;
}
