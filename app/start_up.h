#pragma once
// What happens before the window: the command line is read, --help and
// --version are answered, the reports of --from-journal are made, and a
// missing display ends the program with one line on stderr and status 1,
// never with an abort.
#include <optional>
#include <string>

#include "app/command_line.h"

// The exit status when the program ends here, or nothing when its window
// is to come up.
std::optional<int> AnswerBeforeWindow(const CommandLine& line, const std::string& programPath);
