#pragma once
// Whether the window can come up at all, asked before the application
// object is made: Qt ends the process when its platform cannot start.
#include <string>

// Empty when the platform Qt is about to use can show a window; otherwise
// one line naming the problem and the DISPLAY variable.
std::string DisplayProblem(const std::string& platformOption, const std::string& displayOption);

// The line for a window system that gives the program no window after all:
// a platform that Qt could not start, a window that Windows would not make.
// The reason is the system's own message.
std::string WindowSystemFailure(const std::string& systemMessage);
