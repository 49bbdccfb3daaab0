#pragma once
// The program's exit status, which tells a script how the run went, and
// the rule that chooses it.
//   0  the run ended normally (the message loop's own status)
//   1  a start failed, with the reason on stderr, or there is no display
//      or it was lost mid-run, or the journal that --from-journal names
//      cannot be read or holds no run
//   2  a bad option, or options that name one file twice, or a journal or
//      list that --replay refuses
//   3  a launched program of a run started by --start (or --replay) crashed (by itself
//      or as it closed), hung, or went over a limit of --limit, or a launch
//      failed (in a dry run: would fail)
//   4  the report, the journal, or the JUnit or HTML report could not be written
//   128 + N  signal N asked the program to end (SIGTERM 143, SIGINT 130,
//      SIGHUP 129), and the run was stopped as "Остановка" stops it

inline constexpr int kExitStartFailed = 1;
inline constexpr int kExitNoDisplay = 1;
inline constexpr int kExitJournalNotRead = 1;
inline constexpr int kExitBadCommandLine = 2;
inline constexpr int kExitCrash = 3;
inline constexpr int kExitNotWritten = 4;
inline constexpr int kExitBySignal = 128;  // plus the signal's number

// How a run of the window went.
struct RunOutcome {
  bool startFailed = false;     // the start the command line asked for failed
  bool startedByStart = false;  // the command line asked for the start (--start)
  bool crashed = false;         // a launched program crashed
  bool writeFailed = false;     // the report, the journal or another report could not be written
  bool launchFailed = false;    // a launch failed
  bool overLimit = false;       // a launched program went over a limit of --limit
  bool hung = false;            // a launched program's window did not answer for the time of --hang-after
  int stopSignal = 0;           // the signal that asked the program to end; 0 for none
};

// A signal that ended the program first, as its sender expects; then a
// failed start; then a crash, a hang, a limit passed or a failed launch, told only to the script
// that started the run (a window used by hand ends as its close ends it;
// both are in the journal either way); then a failed write; else the loop's
// status.
int ExitStatus(const RunOutcome& outcome, int loopStatus);
