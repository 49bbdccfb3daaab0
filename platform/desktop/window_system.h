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

// The display the window is to be on (Qt's -display), for everything the
// desktop does there as well: its connections, the stop key and the
// launched programs' DISPLAY. Empty: the one the environment names. Called
// before the program starts any thread; a system of one display ignores it.
void UseDisplay(const std::string& display);

}  // namespace desktop
