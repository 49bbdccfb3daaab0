#pragma once
// What happens before the window: the command line is read, --help and
// --version are answered, and a missing display ends the program with one
// line on stderr and status 1, never with an abort.
#include <QApplication>
#include <memory>
#include <optional>

#include "app/command_line.h"

QStringList ArgumentsOf(int argc, char* argv[]);

// The exit status when the program ends here, or nothing when its window
// is to come up.
std::optional<int> AnswerBeforeWindow(const CommandLine& line, const char* programPath);

// The application object. A platform that Qt cannot start ends the program
// like a missing display; Qt's messages while it starts are held back and
// passed on only when it has started.
std::unique_ptr<QApplication> MakeApplication(int& argc, char* argv[]);
