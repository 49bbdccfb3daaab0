#pragma once
// What happens before the window: the command line is read, --help and
// --version are answered, the reports of --from-journal are made, and a
// missing display ends the program with one line on stderr and status 1,
// never with an abort.
#include <memory>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "platform/desktop/own_display.h"
#include "platform/desktop/window_system.h"

// The exit status when the program ends here, or nothing when its window
// is to come up.
std::optional<int> AnswerBeforeWindow(const CommandLine& line, const std::string& programPath);

// The program's own X server, started for --xvfb before the program starts
// any thread, into own; nothing is started without it. The exit status when
// it cannot be had (1, as for a display that does not answer), its one line
// written on stderr.
std::optional<int> StartOwnDisplayOf(const CommandLine& line, const std::string& programPath,
                                     std::unique_ptr<desktop::OwnDisplay>& own);

// The window system the window and the desktop are to be on, chosen once
// from the command line and the environment, before the program starts
// any thread; with a display of its own, X11 on that one. The exit status
// when there is none or it does not answer, its one line written on stderr.
std::optional<int> UseWindowSystemOf(const CommandLine& line, const std::string& programPath,
                                     const desktop::OwnDisplay* own, desktop::WindowSystem& chosen);
