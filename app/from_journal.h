#pragma once
// The JUnit XML and HTML reports of a run made from its journal after the
// fact, as the run itself makes them: without a display, a window or a run.
#include <string>

#include "app/command_line.h"

// Makes the reports --junit and --html ask for from the journals that
// --from-journal names, one record of all their runs, each journal read on
// its own in the order given, with the runs --expect-runs says there should
// be; a line on stderr, headed by the program's name, for each thing that
// went wrong. The exit status: 0 when done, 1 when a journal cannot be
// read, or when no journal holds a run (no "start" event: each is empty,
// or holds other events or lines that are none), and then nothing is
// written; 4 when a report cannot be written. Among many journals, one of
// no run is named on stderr and passed over.
int ReportsFromJournal(const CommandLine& line, const std::string& programName);
