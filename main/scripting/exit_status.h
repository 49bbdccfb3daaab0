#pragma once
// The program's exit status, which tells a script how the run went, and
// the rule that chooses it.
//   0  the run ended normally (the message loop's own status)
//   1  a start failed, with the reason on stderr, or there is no display,
//      or the journal that --from-journal names cannot be read
//   2  a bad option
//   3  a launched program of a run started by --start crashed
//   4  the report, the journal, or the JUnit or HTML report could not be written

inline constexpr int kExitStartFailed = 1;
inline constexpr int kExitNoDisplay = 1;
inline constexpr int kExitJournalNotRead = 1;
inline constexpr int kExitBadCommandLine = 2;
inline constexpr int kExitCrash = 3;
inline constexpr int kExitNotWritten = 4;

// How a run of the window went.
struct RunOutcome {
  bool startFailed = false;     // the start the command line asked for failed
  bool startedByStart = false;  // the command line asked for the start (--start)
  bool crashed = false;         // a launched program crashed
  bool writeFailed = false;     // the report, the journal or another report could not be written
};

// A failed start first; then a crash, told only to the script that started
// the run (a window used by hand ends as its close ends it; the crash is in
// the journal either way); then a failed write; else the loop's status.
int ExitStatus(const RunOutcome& outcome, int loopStatus);
