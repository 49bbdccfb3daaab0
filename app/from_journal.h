#pragma once
// The JUnit XML and HTML reports of a run made from its journal after the
// fact, as the run itself makes them: without a display, a window or a run.
#include <string>

#include "app/command_line.h"

// Makes the reports --junit and --html ask for from the journal that
// --from-journal names; a line on stderr, headed by the program's name, for
// each thing that went wrong. The exit status: 0 when done, 1 when the
// journal cannot be read or holds no run (no "start" event: it is empty,
// or holds other events or lines that are none), and then nothing is
// written; 4 when a report cannot be written.
int ReportsFromJournal(const CommandLine& line, const std::string& programName);
