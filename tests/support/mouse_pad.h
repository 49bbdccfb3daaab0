#pragma once
// The pointer on the real program's mouse pad, where the run sweeps it:
// there it is over the program's own window, and keys go to the focus
// window rather than to a window under the pointer.
#include <string>

#include "child_process.h"

// Where the mouse pad is, in the window's own pixels, and on the screen:
// the window (or the frame a window manager puts round it) is at 429,531,
// and a title bar moves the pad down by no more than this.
constexpr int kPadX = 524, kPadY = 92;
constexpr int kPadOnScreenX = 429 + kPadX, kPadOnScreenY = 531 + kPadY + 15;

// Before the window is there: where its pad will be, so that the pointer
// does not enter the window later (a manager that focuses the window
// under the pointer would take that for the operator's choice).
inline void PointerWhereThePadWillBe() {
  CommandOutput("xdotool mousemove " + std::to_string(kPadOnScreenX) + " " + std::to_string(kPadOnScreenY));
}

inline void ParkPointerOnThePad(const std::string& window) {
  CommandOutput("xdotool mousemove --window " + window + " " + std::to_string(kPadX) + " " + std::to_string(kPadY));
}
