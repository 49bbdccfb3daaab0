#pragma once
// What a run was, built from its journal's events one at a time, so that a
// run under way can feed it as it goes: the parameters, the programs and
// each of their lives with the peaks of their samples, each program's
// samples for drawing, the crashes, the limits passed, the launches that
// failed, the pauses, the ticks whose key was withheld, the report's lines
// and the totals. Keys and pointer moves are counted, never kept, and the
// samples drawn are bounded (UseSeries); what is kept grows with the
// lives of the run, not with its ticks.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/reports/journal_reader.h"

// How a life of a program ended. The run's stop is a close request, a
// kill, or both; where the journal tells what then ended the program, the
// life says that, else only what the run asked.
enum class LifeEnd {
  Open,          // it still ran where the journal ends
  CloseRequest,  // the run asked it to close; what ended it is not told
  Kill,          // the run's kill by its executable's name ended it
  Exit,          // it ended by itself with exit code 0
  Crash,         // it ended by itself with a signal or another code
  Unknown,       // its slot was launched anew without a word of its end
  Closed,        // it closed after the run's request, before any kill
  CrashClosing,  // it ended with a signal or another code after the request, before any kill
  LaunchEnded,   // the end of its launch killed it, after the kill by name missed it
};

// The most of each figure that a life's samples showed; empty where none told it.
struct UsePeaks {
  std::optional<std::int64_t> rssKib, pssKib, privateKib, cpuMs, threads, handles, gdi, user;
  bool Any() const { return rssKib || pssKib || privateKib || cpuMs || threads || handles || gdi || user; }
};

struct Life {
  std::int64_t startMs = 0, startTick = 0;
  std::int64_t endMs = 0, endTick = 0;  // while Open: the launch's; see EndOf
  LifeEnd end = LifeEnd::Open;
  std::int64_t handle = 0;  // the launch's result
  std::int64_t pid = 0;     // 0 where not known
  UsePeaks peaks;           // from its samples
  std::string output;       // the file of its standard output and error, where one was kept
};

// A picture the run kept (run_artifacts.h): of a life's event, or of the
// screen all through the run.
struct PictureRecord {
  std::int64_t ms = 0, tick = 0;
  int slot = 0;              // 0 for the run's own
  std::int64_t handle = 0;   // the launch, for a life's
  std::string why;           // "crash", "every"
  std::string file, small;   // the PNG files; empty when none was taken
  std::int64_t width = 0, height = 0;
  std::string error;         // why none was taken
};

// How a program ended by itself: its signal, or its exit code (on Windows
// 0 to 4294967295, whatever sign the journal gave it).
struct ExitCause {
  bool signaled = false;
  std::int64_t code = 0;
};

struct Crash {
  int slot = 0;  // 0 where the journal names no slot
  std::string command;
  std::int64_t ms = 0, tick = 0, pid = 0;
  ExitCause cause;
  bool whileClosing = false;  // after the run asked it to close
  std::vector<std::string> lastKeys;  // the names of the last keys sent to it, oldest first
  std::int64_t handle = 0;            // its launch
  std::string core;                   // the core file or minidump the system kept, where named
  std::string output;                 // the file of its life's output, where one was kept
  std::vector<PictureRecord> pictures;  // taken as it was seen
};

struct FailedLaunch {
  int slot = 0;
  std::string command;
  std::int64_t ms = 0, tick = 0;
  std::int64_t code = 0;  // the launch's result, 32 or below
  std::string error;      // the system's message, where the journal has it
};

// A program over a limit of --limit: the first sample of its life past it.
struct LimitPass {
  int slot = 0;
  std::string command;
  std::int64_t ms = 0, tick = 0, pid = 0;
  std::string kind;  // "rss", "handles" or "gdi"
  std::int64_t value = 0, limit = 0;
};

// A window of a program that did not answer for the time of --hang-after:
// from the moment it fell silent to its answer, or to the end of its life
// (or of the journal) where it never answered.
struct Hang {
  int slot = 0;
  std::string command;
  std::int64_t ms = 0, tick = 0, pid = 0;  // when it was found hung
  std::int64_t handle = 0;
  std::int64_t window = 0;
  std::int64_t sinceMs = 0;
  std::optional<std::int64_t> lengthMs;  // empty while it lasts where the journal ends
  bool answered = false;
  std::vector<PictureRecord> pictures;  // of the hung window, as it was found
};

// How long a hang lasted: to the run's last moment where it still lasts.
struct RunRecord;
std::int64_t HangLengthMs(const RunRecord& run, const Hang& hang);

// A program's samples over all its lives, for drawing: each point the most
// of the samples it stands for. Past kMaxPoints, neighbours are merged in
// pairs, so that a run of any length keeps no more, and no peak is lost.
struct UsePoint {
  std::int64_t ms = 0;
  std::optional<std::int64_t> rssKib, handles, gdi;
};
struct UseSeries {
  static constexpr std::size_t kMaxPoints = 480;
  std::vector<UsePoint> points;
  std::size_t perPoint = 1;  // samples each point stands for
  std::size_t pending = 0;   // samples in the last point so far
  void Add(const UsePoint& point);
};

// The pause after a launch.
struct Pause {
  std::int64_t startMs = 0, lengthMs = 0, askedMs = 0, tick = 0;
  bool cutShort = false;  // the stop key ended it
};

// Ticks, one after another, whose keys were withheld for one reason.
struct WithheldTicks {
  std::int64_t firstTick = 0, lastTick = 0, firstMs = 0, lastMs = 0;
  std::int64_t keys = 0;
  std::string reason;
};

struct ProgramRecord {
  int slot = 0;
  std::string command;
  std::vector<Life> lives;
  std::int64_t launches = 0, failedLaunches = 0, crashes = 0, exits = 0, keysSent = 0;
  std::int64_t limitsPassed = 0, hangs = 0;
  UseSeries use;  // its samples, where the run sampled
};

// The most of a figure over a program's lives; and the growth: the peak of
// its last life that told it against its first's, where two lives told it.
std::optional<std::int64_t> PeakOf(const ProgramRecord& program, std::optional<std::int64_t> UsePeaks::*figure);
std::optional<std::int64_t> GrowthOf(const ProgramRecord& program, std::optional<std::int64_t> UsePeaks::*figure);

struct RunTotals {
  std::int64_t launches = 0, failedLaunches = 0, crashes = 0, exits = 0;
  std::int64_t closeRequests = 0, kills = 0, killedProcesses = 0;
  std::int64_t keys = 0, withheldKeys = 0, pointerMoves = 0;
  std::int64_t pauses = 0, pausesCutShort = 0, pausedMs = 0;
  std::int64_t samples = 0, limitsPassed = 0, hangs = 0;
};

struct RunRecord {
  // The start event's fields but its commands, as texts ("" for null).
  std::vector<std::pair<std::string, std::string>> parameters;
  std::string started;  // ISO 8601; empty where the journal does not say
  std::optional<std::int64_t> seed;
  std::string list;
  // Who the run was, for reports that put many runs side by side: the
  // start's "label" and "host", empty where an older journal has none.
  std::string label, host;
  // Until the run is over: the last event's time and tick.
  std::int64_t durationMs = 0, lastTick = 0;
  // "end" when its time was over, else what stopped it ("menu", "stop key",
  // "start", "window"); empty when the journal ends first.
  std::string endedBy;
  std::vector<ProgramRecord> programs;  // by slot
  std::vector<Crash> crashes;
  std::vector<FailedLaunch> failedLaunches;
  std::vector<LimitPass> limitsPassed;
  std::vector<Hang> hangs;
  std::vector<Pause> pauses;
  std::vector<WithheldTicks> withheld;
  std::vector<std::string> reportLines;
  std::vector<PictureRecord> pictures;  // every picture of the run, in its order
  std::vector<std::string> notes;  // what went wrong besides the programs
  RunTotals totals;
};

struct JournalRecord {
  std::vector<RunRecord> runs;
  std::int64_t badLines = 0;
  std::vector<std::string> badLineSamples;  // the first few, each with its line's number
  std::int64_t eventsBeforeRun = 0;         // events in no run: before the first start, or a journal's own
  // The runs the journals should hold, as --expect-runs says; 0 where it is
  // not said. Each one fewer is missing, an error in the reports.
  std::size_t expectedRuns = 0;
};

// When a life ended, for drawing and adding up: a life still open where the
// journal ends lasts to the run's last moment.
std::int64_t EndOf(const RunRecord& run, const Life& life);

// A run whose journal ends before its end or its stop: cut off, as a
// program killed mid-run leaves it.
bool Unfinished(const RunRecord& run);

// The label a run goes by: the start's own, else its host and seed
// ("node07-seed7"), else, for a journal that names neither, "run N" by its
// place (1 for the first) among the runs read.
std::string RunLabel(const RunRecord& run, std::size_t place);

class RunRecordBuilder {
 public:
  // Slots beyond this are taken for no slot at all.
  static constexpr int kMaxSlot = 256;
  // A crash names at most this many keys; no more are kept for a life.
  static constexpr std::size_t kKeysKept = 16;

  void Add(const JournalEvent& event);
  // A line of the journal's own text, parsed here.
  void AddLine(std::string_view line);
  // A line that is no event; named by its journal where one is given.
  void AddBadLine(std::int64_t lineNumber, const std::string& why, const std::string& journal = "");
  // The end of a journal: its run, if still under way, ends there as it is,
  // cut off; what another journal holds before its own start is in no run.
  void JournalEnds();
  void ExpectRuns(std::size_t count) { record_.expectedRuns = count; }

  // The record as far as the journal has gone.
  const JournalRecord& Record() const { return record_; }

 private:
  struct OpenLife {
    int slot = 0;
    std::size_t life = 0;           // its index among its program's lives
    std::vector<std::string> keys;  // the last keys sent to it, at most kKeysKept
  };

  // No life is known to be open, stopped or hung: a new run, or a journal's end.
  void ForgetLives();
  void Start(const JournalEvent& event);
  void Launch(const JournalEvent& event, std::int64_t ms, std::int64_t tick);
  void Exit(const JournalEvent& event, std::int64_t ms, std::int64_t tick);
  void Key(const JournalEvent& event, std::int64_t ms, std::int64_t tick);
  void PauseEnded(const JournalEvent& event, std::int64_t ms, std::int64_t tick);
  void Sample(const JournalEvent& event, std::int64_t ms);
  void Limit(const JournalEvent& event, std::int64_t ms, std::int64_t tick);
  void HangFound(const JournalEvent& event, std::int64_t ms, std::int64_t tick);
  // The hang of the launch, still lasting, is over at the moment given.
  void HangOver(std::int64_t handle, std::int64_t ms, bool answered);
  // The life of a launch, open or stopped; nothing when none is known.
  const OpenLife* KnownLife(std::int64_t handle) const;
  void Picture(const JournalEvent& event, std::int64_t ms, std::int64_t tick);
  // What the exit event names of a crash just recorded, and its life's output.
  void CrashFiles(const JournalEvent& event, const Life* life);
  void EndLife(std::int64_t handle, LifeEnd end, std::int64_t ms, std::int64_t tick);
  // How a life the run stopped ended, as its exit tells; false when no
  // such life is known.
  bool EndStoppedLife(std::int64_t handle, const std::string& after, bool crash, const ExitCause& cause,
                      const JournalEvent& event);
  ProgramRecord* Program(int slot, const std::string* command);
  Life& LifeOf(const OpenLife& open);

  JournalRecord record_;
  RunRecord* run_ = nullptr;                   // the run under way: the last of record_.runs
  bool over_ = false;                          // it ended or was stopped
  std::int64_t lastMs_ = 0, lastTick_ = 0;     // the last event's, within the run
  std::map<std::int64_t, OpenLife> open_;      // by handle
  // Lives the run stopped, by handle, until the journal tells how they ended.
  std::map<std::int64_t, OpenLife> stopped_;
  std::map<std::int64_t, std::int64_t> stoppedPids_;  // their processes' handles
  // Stopped lives kept at most: a journal that never tells their ends
  // keeps no more than this many.
  static constexpr std::size_t kStoppedKept = 64;
  std::map<std::int64_t, std::int64_t> pids_;  // the handles of open lives' processes
  std::int64_t lastLaunched_ = 0;              // the handle of the life launched last, while open
  std::int64_t lineNumber_ = 0;                // the lines given to AddLine
  std::map<std::int64_t, std::size_t> hungNow_;  // the hangs still lasting, by handle: their index
};

// Reads a journal's file into the builder, line by line, and ends it there
// (JournalEnds); the lines that are no events named by the journal's name
// where one is given. The reason when it cannot be opened or read, as
// ReadJournalFile gives it, else empty.
std::string ReadJournalInto(const std::filesystem::path& path, RunRecordBuilder& builder,
                            const std::string& shownName = "");

// Names of keys for the reports: a key's name as the list writes it.
std::string KeyNameForReport(std::int64_t virtualKey);
