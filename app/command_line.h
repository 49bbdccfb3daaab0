#pragma once
// The program's command line: its own options, and, where the window is
// Qt's, those of Qt, which pass on to the application object untouched.
// Every text is in UTF-8.
//
//   tessarin [-h | --help] [-v | --version] [--quit-when-shown]
//            [--list FILE] [--minutes N] [--delay S] [--start] [--report FILE]
//            [--quit-at-end] [--seed N] [--journal FILE] [--dry-run]
//            [--junit FILE] [--html FILE] [--desktop x11|wayland] [--xvfb] [--sample] [--limit LIMITS]
//            [--close-wait MS] [--artifacts DIR [--screenshot-every S]]
//            [--hang-after S] [--kill-hung] [--relaunch-after-crash]
//            [--stop-after-failures N] [--label TEXT] [Qt options]
//   tessarin --replay JOURNAL [--replay-only N] [--speed K] [--list FILE] [options of a run's outputs]
//   tessarin --shrink FILE [--failure N] [--reproduce K] [--tries N] [--shrink-minutes M]
//            [--shrink-replays R] [--to FILE] [--journal FILE] [--junit FILE] [--html FILE]
//            [--list FILE] [-display D]
//   tessarin --from-journal FILE... [--from-journal FILE...] [--junit FILE] [--html FILE] [--expect-runs N]
#include <cstdint>
#include <string>
#include <vector>

#include "main/scripting/run_options.h"
#include "main/shrink/shrink_options.h"

struct CommandLine {
  // FromJournal: the reports of a run made from its journal, without a window.
  // Shrink: the shortest reproduction of a journal's failure, by replays.
  enum class Action { Run, Help, Version, Error, FromJournal, Shrink };
  Action action = Action::Run;
  bool quitWhenShown = false;  // show the window and quit at once (for measuring start-up)
  std::string platform;        // Qt's -platform, when given
  std::string display;         // Qt's -display, when given
  std::string desktop;         // --desktop: the window system asked for (Linux: x11 or wayland), when given
  bool xvfb = false;           // --xvfb: an X server of the program's own is the display (Linux)
  std::string error;           // for Error: what is wrong, in one line
  // The journals the reports are made from, in their order: each value of
  // every --from-journal, and each argument after one that is no option.
  std::vector<std::string> fromJournals;
  std::uint32_t expectRuns = 0;  // --expect-runs: the runs the journals should hold; 0: not said
  RunOptions run;              // the options of a scripted run
  ShrinkOptions shrink;        // the options of a shrink
};

// The arguments as the program got them, its own name first.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The answers to --help and --version, each ending with a line break. The
// help gives the stops of the system the build is for (the signals on
// Linux, the console's requests on Windows) and Qt's options only where
// the window is Qt's.
std::string HelpText(const std::string& programName);

// Whether the build's window is Qt's, so that Qt's options are taken; a
// build without Qt (the Win32 one) refuses them as unknown.
bool TakesQtOptions();
std::string VersionText();

// The program's name as its messages give it: the file name of the path it
// was started by.
std::string ProgramName(const std::string& programPath);
