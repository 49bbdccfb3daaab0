#pragma once
// A run that a script can start, replay and read. It watches the run through
// the run hooks and through the desktop the window works through:
//  - the event journal: start, the report's lines, launches, close
//    requests, kills by name, keys, pointer moves, unexpected exits, stop
//    and end;
//  - crash detection: a launched program that ends before its life is over
//    and before the run stopped or killed it is an unexpected exit, and a
//    crash when a signal or a non-zero exit code ended it;
//  - the keys the run presses are released one before the next is pressed
//    (chordless_desktop.h), so that it never makes a chord of its own;
//  - the stops asked for from outside the window (stop_requests.h): by
//    the stop key, by a signal, by the lost display, each journaled with
//    who asked for it, and each pause with whether a stop cut it short;
//  - a launch that failed, journaled with its reason and told once for
//    each program;
//  - with sampling asked for, what each live launch uses of the system,
//    sampled every second on a thread of its own and journaled as one
//    "sample" line for all slots (sample_columns.h), and each launch that
//    goes over a limit of --limit journaled once for each limit, a failure
//    as a crash is; the program lives on;
//  - with hangs watched for (a time of --hang-after), whether each live
//    launch's windows answer, asked about every second on a thread of its
//    own (answer_watch.h): whether the launch is watched at all is
//    journaled once ("watch"), a window silent for that long as a "hang",
//    a failure as a crash is, and its answer after that as "answered";
//    with killHung, the hung program's life ends at the next tick, and it
//    is launched again as at the end of its life; with a folder for
//    artifacts, the hung window's picture is taken at that tick, before
//    anything else;
//  - with relaunchAfterCrash, a crashed program's life ends at the next
//    tick instead of its slot staying empty until its life is over;
//  - with stopAfterFailures, the run is stopped as "Остановка" stops it
//    once that many failures (crashes, hangs, limits passed, failed
//    launches) were journaled;
//  - the report saved and the window closed when the run ends, and the
//    journal's lines handed on, to the run's other reports;
//  - with a folder for artifacts (run_artifacts.h): a picture of the screen
//    as each crash is seen, and every so often when asked, each journaled
//    as a "picture" event; each launch's output in a file of its own, named
//    by its launch event; the core file the system kept of a crash, named
//    by its exit event.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "main/run/run_hooks.h"
#include "main/run/run_state.h"
#include "main/scripting/answer_watch.h"
#include "main/scripting/journal.h"
#include "main/scripting/run_artifacts.h"
#include "main/scripting/observing_desktop.h"
#include "main/scripting/resource_limits.h"
#include "main/scripting/resource_sampler.h"
#include "main/session/chordless_desktop.h"
#include "main/session/stop_requests.h"
#include "platform/desktop/desktop.h"
#include "platform/random/random_source.h"
#include "platform/system/host_name.h"
#include "platform/text/time_text.h"

struct ScriptedRunSettings {
  std::filesystem::path journal;  // empty: no journal
  AnsiString journalShown;        // the journal's name in messages
  bool dryRun = false;            // the desktop only pretends
  // How long a program the tick asks to close may take to end before its
  // kill; 0: the kill follows at once.
  std::uint32_t closeWaitMs = 0;
  Journal::LineSink journalLine;  // takes each line of the journal, with a file or without
  // The launched programs' use sampled, once a period; limits sample too.
  bool sample = false;
  ResourceLimits limits;
  std::chrono::milliseconds samplePeriod = std::chrono::seconds(1);
  // A window silent this long is hung; 0: hangs are not watched for.
  std::uint32_t hangAfterMs = 0;
  std::chrono::milliseconds answerPeriod = std::chrono::seconds(1);
  bool killHung = false;            // a hung program's life ends at the next tick
  bool relaunchAfterCrash = false;  // so does a crashed program's
  std::uint32_t stopAfterFailures = 0;  // the run stops at this failure; 0: never
  Clock wallClock = SystemClock();  // the run's start time in the journal
  // Who the run is, in the journal's start: its label (empty: DefaultRunLabel
  // of the host and the seed) and the host it runs on.
  std::string label;
  std::string host = HostName();
  std::filesystem::path artifacts;  // the folder of pictures and output, whole; empty: none kept
  AnsiString artifactsShown;        // its name in messages
  std::uint32_t screenshotEveryMs = 0;  // 0: pictures at crashes only
  std::string ownDisplay;  // the display of the program's own X server; empty: the one it was given
  // The journal a replay plays (UTF-8), the one slot it plays and its
  // speed as given, for the start's line; empty: an ordinary run.
  std::string replay;
  int replayOnly = 0;
  std::string speed;
};

// What the scripted run has done for it. An action left empty is not wanted.
struct ScriptedRunActions {
  // Saves the report; throws Exception when it cannot.
  std::function<void()> saveReport;
  // Closes the window once the handler under way is done.
  std::function<void()> quit;
  // The run is over, however it ended: its last exits are journaled and its
  // report saved. The kills of a stop or of the window's close follow in
  // the handler under way, and then how the last lives ended (SettleEnds).
  std::function<void()> runOver;
  // The stop key, held while a run goes on.
  StopKeyHold stopKey;
  // One line for the operator, in UTF-8, on the standard error stream.
  std::function<void(const std::string& line)> complain;
  // From any thread: the failures asked for by stopAfterFailures were
  // journaled. The window's thread is to call StopForFailures, later.
  std::function<void()> failuresReached;
};

class ScriptedRun : public RunHooks, private DesktopObserver {
 public:
  ScriptedRun(desktop::Desktop& system, const RandomSource& random, ScriptedRunSettings settings,
              ScriptedRunActions actions, Journal::Now now = std::chrono::steady_clock::now);
  // The sampler's thread ends first.
  ~ScriptedRun() override;
  ScriptedRun(const ScriptedRun&) = delete;
  ScriptedRun& operator=(const ScriptedRun&) = delete;

  // The desktop the window is to work through.
  desktop::Desktop& Desktop() { return desktop_; }
  // The run state of the window, once it exists.
  void Watch(const RunState& state) { state_ = &state; }

  // Where the stop key's thread and the signals' tell of a stop they ask for.
  StopRequests& Stops() { return stops_; }
  // On the window's thread, after the stop key's press: performs the stop
  // given, as the stop key's, when a run goes on.
  void StopByKey(const std::function<void()>& stop);
  // On the window's thread, after a signal: performs the stop given, as
  // the signal's, when a run goes on.
  void StopBySignal(const std::function<void()>& stop);
  // On the window's thread: the window system went away; performs the stop
  // given, as the display's, when a run goes on.
  void StopByDisplayLoss(const std::function<void()>& stop);
  // On the window's thread, after failuresReached: performs the stop
  // given, as the failures', when a run goes on.
  void StopForFailures(const std::function<void()>& stop);

  // Journals how each life that the run stopped ended, once its program is
  // gone, waiting up to the time given for those still on their way out.
  void SettleEnds(std::chrono::milliseconds patience);

  // Does the work given while no event is being journaled, so that it may
  // read what the journal's lines fed (the run's reports) from any thread;
  // false when the journal is not had within the time given.
  bool WhileJournalHeld(std::chrono::milliseconds patience, const std::function<void()>& work);
  // From a thread other than the window's, when the window's thread cannot
  // perform a stop asked for by a signal: journals the stop as the signal's,
  // once, if a run goes on, with the window named as blocked. Call within
  // WhileJournalHeld.
  void JournalStopWithoutWindow();
  // The lines the report got since the run's start began, in code page
  // 1251, as the report saved would end: for a report written without the
  // window. Call within WhileJournalHeld.
  const std::vector<AnsiString>& RunsReportLines() const { return runLines_; }
  // Saves the report with the action given, as the run's end does, and
  // journals whether it was saved. Call within WhileJournalHeld.
  void SaveReportWithoutWindow(const std::function<void()>& save);

  // Whether a launched program crashed; whether the journal or the report
  // could not be written.
  bool Crashed() const { return crashed_; }
  // Whether a launch failed (or, in a dry run, would have failed).
  bool LaunchFailed() const { return launchFailed_; }
  bool WriteFailed() const { return writeFailed_; }
  // Whether a launched program went over a limit of --limit.
  bool OverLimit() const { return overLimit_; }
  // Whether a launched program hung (whether or not it answered later).
  bool Hung() const { return hung_; }
  // Whether a run goes on.
  bool Running() const { return running_; }
  // Whether the program of a launch ended, by itself or by the run, and
  // how that was journaled.
  bool Judged(std::uint32_t launched) const { return judged_.count(launched) != 0; }

  // The run hooks.
  void StartBegins() override;
  void RunBegan(const AnsiString& minutesText, const std::filesystem::path& list) override;
  void TickBegins() override;
  void TickEnded() override;
  void ReportLine(const AnsiString& line) override;
  void ProgramLaunching(int slot) override;
  void ProgramLaunched(int slot) override;
  void KeyWithheld(std::uint8_t key, const char* reason) override;
  bool StopAsked() const override;
  void StopBegins() override;
  void WindowClosing() override;
  void KillBegins(const AnsiString& imageName) override;
  void KillEnded() override;
  bool EndsLifeNow(int slot) override;

 private:
  // A life the run is stopping, whose end is still to be journaled.
  struct Stopping {
    int slot = 0;
  };

  void Log(std::string_view event, const JsonFields& fields = {});
  void LogHeld(std::string_view event, const JsonFields& fields);
  // Performs a stop asked for from outside the window, named so in the journal.
  void StopAs(const char* by, const std::function<void()>& stop);
  // Once the run is over, the stop's kill loop and the window's walk the
  // same slots again: what each slot is owed is journaled once.
  void OweTheLastWalk();
  void Complain(const std::string& line);
  // The run is over, however it ended: the last exits are looked for, the
  // stop key is let go and the report saved.
  void RunOver(const char* event, const JsonFields& fields);
  void CheckAllSlots();
  void CheckLaunch(std::uint32_t launched, int slot);
  // How the run's stop ended a program; nothing when the program ended by
  // itself before the run touched it.
  const char* EndByRun(const desktop::LaunchFacts& facts) const;
  void NoteStopping(std::uint32_t launched, int slot);
  // Blocks until the launch's program has ended or the time is over.
  void AwaitEnd(std::uint32_t launched, std::uint32_t milliseconds);
  int SlotOf(std::uint32_t launched) const;
  void SaveReport();
  // Saves the report and journals how that went, with the journal held.
  void SaveReportHeld(const std::function<void()>& save);
  // On the sampler's thread: one round of samples journaled, and the limits
  // they pass.
  void SamplesTaken(const std::vector<ResourceSampler::Taken>& samples);
  // On the watcher's thread: what one round told of the launches' answers.
  void AnswersTold(const std::vector<AnswerWatch::Told>& told);
  // A failure was journaled: counted, and the stop asked for at the count
  // of stopAfterFailures. From any thread.
  void Failed();
  // The launch is no longer watched for answers or samples.
  void Forget(std::uint32_t launched);
  // A picture of the screen saved and journaled, for the launch's life
  // given (0: for the run) and the event.
  void TakePicture(std::uint32_t launched, const char* why);
  // The windows found hung since the last tick, each pictured.
  void PictureHungWindows();
  void SavePicture(std::uint32_t launched, const char* why, const image::Picture& picture);

  // What the desktop tells.
  void CloseRequested(std::uint32_t launched) override;
  void CloseRequestSent(std::uint32_t launched) override;
  void LaunchEnding(std::uint32_t launched) override;
  void KeyPressed(std::uint8_t virtualKey, const desktop::KeyTarget& target) override;
  void PointerMoved(std::int32_t dx, std::int32_t dy) override;
  void PauseBegins(std::uint32_t milliseconds) override;
  void PauseEnded(std::uint32_t milliseconds) override;
  void ProcessTerminated(std::uint32_t processId) override;

  desktop::Desktop& system_;
  const RandomSource& random_;
  ScriptedRunSettings settings_;
  ScriptedRunActions actions_;
  Journal journal_;
  ObservingDesktop observing_;
  ChordlessDesktop desktop_;  // over observing_: the desktop the window works through
  StopRequests stops_;
  const RunState* state_ = nullptr;

  std::atomic<bool> running_{false};
  bool starting_ = false;  // a start is under way: its stop is the start's own
  const char* stopBy_ = nullptr;  // who asked for the stop under way, when not the menu
  std::uint64_t drawnBeforeStart_ = 0;
  std::int64_t tick_ = 0;
  std::int64_t pauseBegan_ = 0;  // the journal's milliseconds when the pause under way began

  // Launches already judged, and the processes the run killed.
  std::set<std::uint32_t> judged_;
  std::set<std::uint32_t> killedByRun_;
  // The last keys that each launch's windows took, by launch.
  std::map<std::uint32_t, std::deque<std::uint8_t>> keysOf_;
  // Launches the run stopped and whose end is not yet journaled.
  std::map<std::uint32_t, Stopping> stopping_;
  std::timed_mutex logMutex_;  // held while an event is journaled
  std::vector<AnsiString> runLines_;  // the report's lines since the start began
  std::vector<AnsiString> startLines_;  // the report's lines of a start, before its run began

  // The kill by name under way.
  bool killing_ = false;
  AnsiString killName_;
  std::vector<std::int64_t> killed_;
  bool killedAnew_ = false;  // it reached a process the run had not killed before

  // Kills by name and close requests still to be journaled once the run is
  // over: one of each for every slot of the run.
  std::multiset<AnsiString> killsOwed_;
  std::multiset<std::uint32_t> closesOwed_;
  // The programs whose failed launch was told on the standard error stream.
  std::set<std::pair<int, AnsiString>> failuresTold_;

  // The launches sampled, and the limits each went over, by launch.
  std::unique_ptr<ResourceSampler> sampler_;
  std::map<std::uint32_t, std::set<std::string>> limitsPassed_;  // with the journal held
  std::atomic<bool> overLimit_{false};

  // Whether the launches answer, as journaled, by launch (with the
  // journal held); the launches whose life is to end at the next tick
  // (with endsMutex_ held), and the hung one whose life is ending now.
  struct AnswerState {
    bool watchTold = false;
    bool hung = false;
    std::int64_t sinceMs = 0;  // the journal's milliseconds when its window fell silent
    std::uint64_t window = 0;
  };
  std::unique_ptr<AnswerWatch> answerWatch_;
  std::map<std::uint32_t, AnswerState> answerStates_;
  std::mutex endsMutex_;
  std::set<std::uint32_t> endsNow_;
  std::uint32_t endingHung_ = 0;
  // The hung windows to picture at the next tick, by launch (with endsMutex_ held).
  std::map<std::uint32_t, std::uint64_t> hungPictures_;
  std::atomic<bool> hung_{false};
  std::atomic<std::uint32_t> failures_{0};
  RunArtifacts artifacts_;
  std::map<int, std::int64_t> livesOf_;  // the lives each slot began in this run
  // The slot and life of each launch of this run, while kept.
  std::map<std::uint32_t, std::pair<int, std::int64_t>> lifeOf_;
  std::string nextOutput_;  // the output file of the launch under way
  std::int64_t nextPictureMs_ = 0;

  bool crashed_ = false;
  bool launchFailed_ = false;
  bool writeFailed_ = false;
};
