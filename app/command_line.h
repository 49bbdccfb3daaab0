#pragma once
// The program's command line: its own options, and those of Qt, which pass
// on to the application object untouched.
//
//   tessarin [-h | --help] [-v | --version] [--quit-when-shown]
//            [--list FILE] [--minutes N] [--delay S] [--start] [--report FILE]
//            [--quit-at-end] [--seed N] [--journal FILE] [--dry-run] [Qt options]
#include <QString>
#include <QStringList>

#include "main/scripting/run_options.h"

struct CommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  bool quitWhenShown = false;  // show the window and quit at once (for measuring start-up)
  QString platform;            // Qt's -platform, when given
  QString display;             // Qt's -display, when given
  QString error;               // for Error: what is wrong, in one line
  RunOptions run;              // the options of a scripted run
};

// The arguments as the program got them, its own name first.
CommandLine ParseCommandLine(const QStringList& arguments);

// The answers to --help and --version, each ending with a line break.
QString HelpText(const QString& programName);
QString VersionText();
