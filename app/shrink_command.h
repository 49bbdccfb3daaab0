#pragma once
// A shrink as the command line asks for it (--shrink JOURNAL): the failed
// life is read from the journal (main/shrink/failed_life.h) before
// anything is launched, its shortest reproduction is searched for by
// replays, each a child process of this very executable
// (main/shrink/child_replayer.h, main/shrink/shrink_search.h), and the
// result is written: the shortest reproduction's journal where --to names
// it, the reports of one of its failing replays where --junit and --html
// name them, the search's steps where --journal names a file, and one line
// on stderr. The exit status: 0 when the failure was reproduced (and the
// life shrunk as far as the bounds let it), 3 when it never came again in
// K of N replays, 2 for a journal that gives no life to shrink (nothing is
// launched then), 4 when an output cannot be written.
#include <string>

#include "app/command_line.h"

int ShrinkJournal(const CommandLine& line, const std::string& programName);
