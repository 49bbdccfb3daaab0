#pragma once
// Whether the window can come up at all, asked before the application
// object is made: Qt ends the process when its platform cannot start.
#include <string>

// Empty when the platform Qt is about to use can show a window; otherwise
// one line naming the problem and the DISPLAY variable.
std::string DisplayProblem(const std::string& platformOption, const std::string& displayOption);

// The line for a platform that Qt itself could not start.
std::string PlatformFailure(const std::string& qtMessage);
