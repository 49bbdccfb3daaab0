#pragma once
// Whether a window can come up at all, asked before the application object
// is made: Qt ends the process when its platform cannot start.
#include <string>

namespace desktop {

// Whether the window system that a Qt platform plugin stands for answers
// on the display named (empty: the one the environment names). Only what
// can be asked beforehand is asked: on Linux, whether the X server of the
// "xcb" platform answers; any other platform counts as answering.
bool WindowSystemAnswers(const std::string& platform, const std::string& display);

}  // namespace desktop
