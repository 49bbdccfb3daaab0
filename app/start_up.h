#pragma once
// What happens before the window: the command line is read, --help and
// --version are answered, the reports of --from-journal are made, and a
// missing display ends the program with one line on stderr and status 1,
// never with an abort.
#include <optional>
#include <string>

#include "app/command_line.h"
#include "platform/desktop/window_system.h"

// The exit status when the program ends here, or nothing when its window
// is to come up.
std::optional<int> AnswerBeforeWindow(const CommandLine& line, const std::string& programPath);

// The window system the window and the desktop are to be on, chosen once
// from the command line and the environment, before the program starts
// any thread; the exit status when there is none or it does not answer,
// its one line written on stderr.
std::optional<int> UseWindowSystemOf(const CommandLine& line, const std::string& programPath,
                                     desktop::WindowSystem& chosen);
