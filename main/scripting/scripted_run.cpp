#include "main/scripting/scripted_run.h"

#include <algorithm>
#include <thread>

#include "main/run/key_pool.h"
#include "main/run/run_label.h"
#include "main/scripting/observing_desktop.h"
#include "main/scripting/sample_columns.h"
#include "platform/desktop/launch_failure.h"
#include "platform/errors/exceptions.h"
#include "platform/errors/windows_status.h"
#include "platform/files/file_names.h"
#include "platform/image/picture.h"
#include "platform/text/cp1251.h"

namespace {

constexpr std::size_t kKeysPerExit = 16;     // the most keys an exit names
constexpr std::size_t kLaunchesKeyed = 64;   // launches whose last keys are kept at most
constexpr const char* kBySignal = "signal";
constexpr const char* kByDisplay = "display lost";
constexpr const char* kByFailures = "failures";
// How a life the run stopped ended: it ended after the close request and
// before any kill reached it; its kill by name ended it; the end of its
// launch did.
constexpr const char* kAfterClose = "close";
constexpr const char* kAfterKill = "kill";
constexpr const char* kAfterSession = "session";
// How long a new start waits for the programs of the run before it to end,
// so that their ends are journaled with that run.
constexpr auto kEarlierEndsPatience = std::chrono::seconds(1);
// How often a wait for a program's end looks.
constexpr auto kEndPoll = std::chrono::milliseconds(10);

// Takes one of the value from what is owed; false when none is.
template <class Value>
bool Settle(std::multiset<Value>& owed, const Value& value) {
  const auto it = owed.find(value);
  if (it == owed.end()) return false;
  owed.erase(it);
  return true;
}

}  // namespace

ScriptedRun::ScriptedRun(desktop::Desktop& system, const RandomSource& random, ScriptedRunSettings settings,
                         ScriptedRunActions actions, Journal::Now now)
    : system_(system),
      random_(random),
      settings_(std::move(settings)),
      actions_(std::move(actions)),
      journal_(std::move(now)),
      observing_(system, *this),
      desktop_(observing_),
      stops_(system, actions_.stopKey),
      artifacts_(settings_.dryRun ? std::filesystem::path() : settings_.artifacts) {
  journal_.OnLine(settings_.journalLine);
  if (settings_.sample || settings_.limits.Any()) {
    sampler_ = std::make_unique<ResourceSampler>(
        system_, settings_.samplePeriod, [this](const std::vector<ResourceSampler::Taken>& samples) {
          SamplesTaken(samples);
        });
  }
}

ScriptedRun::~ScriptedRun() {
  answerWatch_.reset();
  sampler_.reset();
}

// A journal that cannot be opened stops the start before it changes anything.
void ScriptedRun::StartBegins() {
  if (!settings_.journal.empty() && !journal_.IsOpen()) journal_.Open(settings_.journal, settings_.journalShown);
  artifacts_.Prepare(settings_.artifactsShown);
  starting_ = true;
  drawnBeforeStart_ = random_.Draws();
  startLines_.clear();
  std::lock_guard lock(logMutex_);
  runLines_.clear();
}

void ScriptedRun::RunBegan(const AnsiString& minutesText, const std::filesystem::path& list) {
  // The lives the start's own stop ended belong to the run before.
  SettleEnds(kEarlierEndsPatience);
  stopping_.clear();
  starting_ = false;
  running_ = true;
  tick_ = 0;
  stops_.ForgetKey();
  // The watcher's thread is started by the first run that wants it.
  if (settings_.hangAfterMs > 0 && !answerWatch_ && system_.WatchesAnswers()) {
    answerWatch_ = std::make_unique<AnswerWatch>(
        system_, settings_.answerPeriod, [this](const std::vector<AnswerWatch::Told>& told) { AnswersTold(told); });
  }
  {
    std::lock_guard lock(logMutex_);  // a sample may be journaled meanwhile
    journal_.RunBegins();
  }
  judged_.clear();
  {
    std::lock_guard lock(endsMutex_);
    endsNow_.clear();
    hungPictures_.clear();
  }
  failures_ = 0;
  killedByRun_.clear();
  keysOf_.clear();
  killsOwed_.clear();
  closesOwed_.clear();
  livesOf_.clear();
  lifeOf_.clear();
  nextPictureMs_ = settings_.screenshotEveryMs;

  JsonFields start;
  const std::string started = Iso8601LocalTime(settings_.wallClock());
  artifacts_.RunBegins(started);
  start.Utf8("started", started);
  start.Number("seed", random_.Seed()).Number("drawn_before", static_cast<std::int64_t>(drawnBeforeStart_));
  start.Utf8("list", Utf8OfPath(list));
  start.Utf8("label", settings_.label.empty() ? DefaultRunLabel(settings_.host, random_.Seed()) : settings_.label);
  if (!settings_.host.empty()) start.Utf8("host", settings_.host);
  if (minutesText.empty()) {
    start.Null("minutes");
  } else {
    start.Text("minutes", minutesText);
  }
  if (state_) {
    start.Number("delay", state_->SwitchDelayMs / 1000)
        .Number("run_ticks", state_->RunTicks)
        .Number("programs", state_->ProgramCount);
    // Every program of the run, launched or not.
    std::vector<AnsiString> commands;
    for (int i = 1; i <= std::min(state_->ProgramCount, kSlotCount); ++i) {
      commands.push_back(state_->ProgramSlots[i].LaunchCommand);
    }
    start.Texts("commands", commands);
  }
  start.Flag("dry_run", settings_.dryRun);
  // The window system the run works on, and what it cannot do there.
  if (const std::string kind = system_.WindowSystem(); !kind.empty()) start.Utf8("desktop", kind);
  if (const std::string limits = system_.Limits(); !limits.empty()) start.Utf8("desktop_limits", limits);
  if (!settings_.ownDisplay.empty()) start.Utf8("display", settings_.ownDisplay).Flag("own_display", true);
  if (sampler_) start.Flag("sample", true);
  if (settings_.limits.Any()) start.Utf8("limits", LimitsText(settings_.limits));
  if (settings_.hangAfterMs > 0) {
    start.Number("hang_after_ms", settings_.hangAfterMs);
    if (!answerWatch_) start.Utf8("hangs", "not known");
  }
  if (settings_.killHung) start.Flag("kill_hung", true);
  if (settings_.relaunchAfterCrash) start.Flag("relaunch_after_crash", true);
  if (settings_.stopAfterFailures > 0) start.Number("stop_after_failures", settings_.stopAfterFailures);
  if (!settings_.replay.empty()) {
    start.Utf8("replay", settings_.replay);
    if (settings_.replayOnly > 0) start.Number("replay_only", settings_.replayOnly);
    if (!settings_.speed.empty()) start.Utf8("speed", settings_.speed);
  }
  Log("start", start);
  for (const AnsiString& line : startLines_) Log("line", JsonFields().Text("text", line));
  startLines_.clear();

  if (const std::string why = stops_.HoldKey(); !why.empty()) {
    Log("stop_key", JsonFields().Flag("grabbed", false).Utf8("error", why));
    Complain("клавиша остановки Ctrl+Shift+Pause не взята: " + why);
  }
}

void ScriptedRun::TickBegins() {
  journal_.SetTick(++tick_);
  if (running_) PictureHungWindows();
  if (running_) CheckAllSlots();
  if (running_ && artifacts_.Wanted() && settings_.screenshotEveryMs > 0 &&
      journal_.Milliseconds() >= nextPictureMs_) {
    TakePicture(0, "every");
    nextPictureMs_ = journal_.Milliseconds() + settings_.screenshotEveryMs;
  }
}

void ScriptedRun::TickEnded() {
  if (!running_ || !state_ || state_->RunActive) return;
  RunOver("end", JsonFields());
  if (actions_.quit) actions_.quit();
}

// Each line the report gets is in the journal as it is made; the start's
// own, made before its run began, follows the start line.
void ScriptedRun::ReportLine(const AnsiString& line) {
  std::lock_guard lock(logMutex_);
  runLines_.push_back(line);
  if (running_) {
    LogHeld("line", JsonFields().Text("text", line));
  } else {
    startLines_.push_back(line);
  }
}

// Each life's output has a file of its own.
void ScriptedRun::ProgramLaunching(int slot) {
  nextOutput_.clear();
  if (!artifacts_.Wanted()) return;
  nextOutput_ = artifacts_.OutputFile(slot, livesOf_[slot] + 1);
  if (!system_.OutputOfNextLaunch(nextOutput_)) nextOutput_.clear();
}

// A launch that failed says why, in the journal and, once for each
// program, on the standard error stream.
void ScriptedRun::ProgramLaunched(int slot) {
  if (!state_) return;
  const std::uint32_t result = state_->SlotHandles[slot];
  const AnsiString& command = state_->ProgramSlots[slot].LaunchCommand;
  JsonFields launch;
  bool failed = false;
  launch.Number("slot", slot).Text("command", command).Number("result", result);
  if (result <= desktop::kLaunchFailureLimit) {
    const std::string why = desktop::LaunchFailureText(result);
    launch.Flag("failed", true).Utf8("error", why);
    launchFailed_ = true;
    failed = true;
    if (failuresTold_.insert({slot, command}).second) {
      Complain("запуск «" + cp1251::ToUtf8(command) + (settings_.dryRun ? "» не удастся: " : "» не удался: ") + why);
    }
  }
  const auto facts = result > desktop::kLaunchFailureLimit ? system_.FactsOf(result) : std::nullopt;
  if (facts && facts->processId != 0) {
    launch.Number("pid", facts->processId);
  } else {
    launch.Null("pid");
  }
  // Where the desktop can never tell whether a program answers, its launch says so.
  if (settings_.hangAfterMs > 0 && !answerWatch_ && !failed) launch.Utf8("hang_watch", "not known");
  if (result > desktop::kLaunchFailureLimit && artifacts_.Wanted()) {
    constexpr std::size_t kLivesKept = 1024;
    if (lifeOf_.size() >= kLivesKept) lifeOf_.erase(lifeOf_.begin());
    lifeOf_[result] = {slot, ++livesOf_[slot]};
    launch.Number("life", livesOf_[slot]);
    if (!nextOutput_.empty()) launch.Utf8("output", nextOutput_);
  } else if (!nextOutput_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(PathFromUtf8(nextOutput_), ignored);  // nothing was started to write it
  }
  nextOutput_.clear();
  Log("launch", launch);
  if (failed) Failed();
  if (sampler_ && result > desktop::kLaunchFailureLimit) sampler_->Launched(slot, result, facts ? facts->processId : 0);
  if (answerWatch_ && result > desktop::kLaunchFailureLimit) {
    answerWatch_->Launched(slot, result, facts ? facts->processId : 0);
  }
}

// The start's own stop ends an earlier run; the operator's, the stop key's
// and the window's end this one, and the first two end the program too
// when it is to quit at the end.
void ScriptedRun::StopBegins() {
  const bool byStart = starting_;
  starting_ = false;
  if (!running_) return;
  JsonFields stop;
  stop.Utf8("by", byStart ? "start" : stopBy_ ? stopBy_ : "menu");
  if (!byStart && stopBy_ == kBySignal) stop.Number("signal", stops_.Signal());
  RunOver("stop", stop);
  if (!byStart && actions_.quit) actions_.quit();
}

void ScriptedRun::WindowClosing() {
  starting_ = false;
  if (running_) RunOver("stop", JsonFields().Utf8("by", "window"));
}

void ScriptedRun::RunOver(const char* event, const JsonFields& fields) {
  CheckAllSlots();
  running_ = false;
  if (sampler_) sampler_->Clear();
  if (answerWatch_) answerWatch_->Clear();
  OweTheLastWalk();
  Log(event, fields);
  stops_.LetKeyGo();
  SaveReport();
  if (actions_.runOver) actions_.runOver();
}

void ScriptedRun::KillBegins(const AnsiString& imageName) {
  killing_ = true;
  killName_ = imageName;
  killed_.clear();
  killedAnew_ = false;
}

void ScriptedRun::OweTheLastWalk() {
  killsOwed_.clear();
  closesOwed_.clear();
  if (!state_) return;
  const int count = std::min(state_->ProgramCount, kSlotCount);
  for (int i = 1; i <= count; ++i) {
    killsOwed_.insert(state_->ProgramSlots[i].ImageName);
    closesOwed_.insert(state_->SlotHandles[i]);
  }
}

// A kill once the run is over is journaled when a slot is owed it, or when
// it reached a process that the run had not killed already (one that is
// still on its way out is reached again).
void ScriptedRun::KillEnded() {
  killing_ = false;
  if (!running_ && !Settle(killsOwed_, killName_) && !killedAnew_) return;
  Log("kill", JsonFields().Text("image", killName_).Numbers("pids", killed_));
}

void ScriptedRun::StopByKey(const std::function<void()>& stop) {
  stops_.PerformForKey([&] { StopAs("stop key", stop); });
}

void ScriptedRun::StopBySignal(const std::function<void()>& stop) {
  stops_.PerformForSignal([&] { StopAs(kBySignal, stop); });
}

void ScriptedRun::StopByDisplayLoss(const std::function<void()>& stop) { StopAs(kByDisplay, stop); }

void ScriptedRun::StopForFailures(const std::function<void()>& stop) { StopAs(kByFailures, stop); }

bool ScriptedRun::WhileJournalHeld(std::chrono::milliseconds patience, const std::function<void()>& work) {
  std::unique_lock lock(logMutex_, std::defer_lock);
  if (!lock.try_lock_for(patience)) return false;
  work();
  return true;
}

void ScriptedRun::JournalStopWithoutWindow() {
  if (!running_.exchange(false)) return;
  JsonFields stop;
  stop.Utf8("by", kBySignal).Number("signal", stops_.Signal()).Flag("window_blocked", true);
  LogHeld("stop", stop);
}

void ScriptedRun::StopAs(const char* by, const std::function<void()>& stop) {
  if (!running_) return;
  stopBy_ = by;
  try {
    stop();
  } catch (...) {
    stopBy_ = nullptr;
    throw;
  }
  stopBy_ = nullptr;
}

bool ScriptedRun::StopAsked() const { return stops_.Asked(); }

void ScriptedRun::CheckAllSlots() {
  if (!state_) return;
  const int count = std::min(state_->ProgramCount, kSlotCount);
  for (int i = 1; i <= count; ++i) CheckLaunch(state_->SlotHandles[i], i);
  std::vector<std::pair<std::uint32_t, int>> stopping;
  for (const auto& [launched, stop] : stopping_) stopping.emplace_back(launched, stop.slot);
  for (const auto& [launched, slot] : stopping) CheckLaunch(launched, slot);
}

void ScriptedRun::SettleEnds(std::chrono::milliseconds patience) {
  const auto until = std::chrono::steady_clock::now() + patience;
  for (;;) {
    std::vector<std::pair<std::uint32_t, int>> stopping;
    for (const auto& [launched, stop] : stopping_) stopping.emplace_back(launched, stop.slot);
    for (const auto& [launched, slot] : stopping) CheckLaunch(launched, slot);
    if (stopping_.empty() || std::chrono::steady_clock::now() >= until) return;
    std::this_thread::sleep_for(kEndPoll);
  }
}

void ScriptedRun::NoteStopping(std::uint32_t launched, int slot) {
  if (launched <= desktop::kLaunchFailureLimit || judged_.count(launched) != 0) return;
  stopping_[launched] = Stopping{slot};
}

const char* ScriptedRun::EndByRun(const desktop::LaunchFacts& facts) const {
  using KilledBy = desktop::LaunchFacts::KilledBy;
  if (facts.killKnown) {
    if (facts.killedBy == KilledBy::Name) return kAfterKill;
    if (facts.killedBy == KilledBy::Launch) return kAfterSession;
    return facts.closeAsked ? kAfterClose : nullptr;
  }
  // A system that cannot tell what ended the program: a kill of the run's
  // that succeeded did, else a close request it had.
  if (killedByRun_.count(facts.processId) != 0) return kAfterKill;
  return facts.closeAsked ? kAfterClose : nullptr;
}

// A launch is judged once, when its program has ended: by itself, with its
// exit code or signal, or by the run, with how the run's stop ended it. A
// program that ends badly after the run asked it to close, and before any
// kill reached it, crashed as it closed.
void ScriptedRun::CheckLaunch(std::uint32_t launched, int slot) {
  if (launched <= desktop::kLaunchFailureLimit || judged_.count(launched) != 0) return;
  const auto facts = system_.FactsOf(launched);
  if (!facts) {
    stopping_.erase(launched);  // nothing more will be known of it
    Forget(launched);
    return;
  }
  if (!facts->ended) return;
  judged_.insert(launched);
  Forget(launched);
  stopping_.erase(launched);
  std::vector<std::int64_t> keys;
  if (const auto it = keysOf_.find(launched); it != keysOf_.end()) {
    keys.assign(it->second.begin(), it->second.end());
    keysOf_.erase(it);
  }

  const char* after = EndByRun(*facts);
  const bool bad = facts->signaled || facts->code != 0;
  const bool crash = bad && (after == nullptr || after == kAfterClose);
  crashed_ = crashed_ || crash;
  // The screen as the crash is seen, before anything else is done.
  const bool pictured = crash && artifacts_.Wanted();
  image::Picture picture;
  if (pictured) picture = system_.CrashPicture(launched);

  JsonFields exit;
  if (slot > 0 && state_) {
    exit.Number("slot", slot).Text("command", state_->ProgramSlots[slot].LaunchCommand);
  } else {
    exit.Null("slot");
  }
  exit.Number("handle", launched).Number("pid", facts->processId);
  if (facts->signaled) {
    exit.Number("signal", facts->code);
  } else {
    // A Windows status code is named too, in hexadecimal and by its name where it has one.
    exit.Number("code", facts->code);
    if (const auto status = windows_status::StatusOf(facts->code)) {
      exit.Utf8("status", windows_status::HexText(status->code));
      if (status->name) exit.Utf8("status_name", status->name);
    }
  }
  if (after) exit.Utf8("after", after);
  exit.Flag("crash", crash).Numbers("keys", keys);
  if (pictured) {
    if (const std::string core = system_.DumpOf(launched); !core.empty()) exit.Utf8("core", core);
  }
  Log("exit", exit);
  if (pictured) SavePicture(launched, "crash", picture);
  if (crash) {
    Failed();
    if (settings_.relaunchAfterCrash && running_) {
      std::lock_guard lock(endsMutex_);
      endsNow_.insert(launched);
    }
  }
}

void ScriptedRun::Forget(std::uint32_t launched) {
  if (sampler_) sampler_->Ended(launched);
  if (answerWatch_) answerWatch_->Ended(launched);
  if (!sampler_ && !answerWatch_) return;
  std::lock_guard lock(logMutex_);
  limitsPassed_.erase(launched);  // a Windows process number may be given to a later launch
  answerStates_.erase(launched);
}

// The tick ends the life of a program that crashed, or hung, when asked to;
// the life of a hung one ends without the wait for its close.
bool ScriptedRun::EndsLifeNow(int slot) {
  if (!running_ || !state_) return false;
  const std::uint32_t launched = state_->SlotHandles[slot];
  std::lock_guard lock(endsMutex_);
  if (endsNow_.erase(launched) == 0) return false;
  const bool crashedBefore = judged_.count(launched) != 0;
  endingHung_ = crashedBefore ? 0 : launched;
  return true;
}

// A window found hung on the watcher's thread is pictured on the window's,
// where the desktop's pictures are taken, before the tick may end its life.
void ScriptedRun::PictureHungWindows() {
  std::map<std::uint32_t, std::uint64_t> hung;
  {
    std::lock_guard lock(endsMutex_);
    hung.swap(hungPictures_);
  }
  for (const auto& [launched, window] : hung) {
    if (judged_.count(launched) == 0) SavePicture(launched, "hang", system_.Capture(window));
  }
}

void ScriptedRun::TakePicture(std::uint32_t launched, const char* why) {
  SavePicture(launched, why, system_.Capture(0));
}

// A life's picture is named by its slot and life, the run's by its moment.
void ScriptedRun::SavePicture(std::uint32_t launched, const char* why, const image::Picture& picture) {
  JsonFields fields;
  fields.Utf8("why", why);
  std::string stem;
  if (const auto it = lifeOf_.find(launched); launched != 0 && it != lifeOf_.end()) {
    fields.Number("slot", it->second.first).Number("handle", launched).Number("life", it->second.second);
    stem = RunArtifacts::LifeStem(it->second.first, it->second.second, why);
  } else {
    if (launched != 0) fields.Number("handle", launched);
    stem = RunArtifacts::MomentStem(journal_.Milliseconds(), launched != 0 ? why : "screen");
  }
  const RunArtifacts::Saved saved = artifacts_.SavePicture(picture, stem);
  if (saved.error.empty()) {
    fields.Utf8("file", saved.file).Utf8("small", saved.small).Number("width", saved.width).Number("height",
                                                                                                 saved.height);
  } else {
    fields.Utf8("error", saved.error);
  }
  Log("picture", fields);
}

int ScriptedRun::SlotOf(std::uint32_t launched) const {
  if (!state_ || launched <= desktop::kLaunchFailureLimit) return 0;
  const int count = std::min(state_->ProgramCount, kSlotCount);
  for (int i = 1; i <= count; ++i) {
    if (state_->SlotHandles[i] == launched) return i;
  }
  return 0;
}

// A program that ended by itself just before the run asks it to close is
// judged before the request, so that the run's own stop is not taken for
// its cause.
void ScriptedRun::CloseRequested(std::uint32_t launched) {
  const int slot = SlotOf(launched);
  if (running_) CheckLaunch(launched, slot);
  NoteStopping(launched, slot);
  if (!running_ && !Settle(closesOwed_, launched)) return;  // asked once the run was over, and journaled then
  JsonFields fields;
  if (slot > 0) {
    fields.Number("slot", slot);
  } else {
    fields.Null("slot");
  }
  Log("close", fields.Number("handle", launched));
}

// The tick's stop lets the program end in its own time before the kill.
void ScriptedRun::CloseRequestSent(std::uint32_t launched) {
  {
    std::lock_guard lock(endsMutex_);
    if (launched == endingHung_) {
      endingHung_ = 0;
      return;  // a hung program would only make the run wait
    }
  }
  if (running_ && settings_.closeWaitMs > 0) AwaitEnd(launched, settings_.closeWaitMs);
}

void ScriptedRun::AwaitEnd(std::uint32_t launched, std::uint32_t milliseconds) {
  if (launched <= desktop::kLaunchFailureLimit || judged_.count(launched) != 0) return;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!StopAsked()) {
    const auto facts = system_.FactsOf(launched);
    if (!facts || facts->ended) return;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    system_.Pause(static_cast<std::uint32_t>(std::min(left, std::chrono::milliseconds(kEndPoll)).count()));
  }
}

void ScriptedRun::LaunchEnding(std::uint32_t launched) {
  const int slot = SlotOf(launched);
  if (running_) CheckLaunch(launched, slot);
  NoteStopping(launched, slot);
}

// A key pressed names the process whose window it went to, the launch that
// process belongs to, and whether that is the program launched last; a key
// withheld names why. The keys a launch's windows took are kept for its end.
void ScriptedRun::KeyPressed(std::uint8_t key, const desktop::KeyTarget& target) {
  if (target.launch != 0) {
    if (keysOf_.count(target.launch) == 0 && keysOf_.size() >= kLaunchesKeyed) keysOf_.erase(keysOf_.begin());
    auto& keys = keysOf_[target.launch];
    keys.push_back(key);
    if (keys.size() > kKeysPerExit) keys.pop_front();
  }
  JsonFields fields;
  fields.Number("vk", key).Utf8("name", KeyNameOf(key));
  if (target.processId != 0) {
    fields.Number("pid", target.processId);
  } else {
    fields.Null("pid");
  }
  if (target.launch != 0) fields.Number("handle", target.launch);
  Log("key", fields.Flag("last", target.lastLaunch));
}

void ScriptedRun::KeyWithheld(std::uint8_t key, const char* reason) {
  Log("key", JsonFields().Number("vk", key).Utf8("name", KeyNameOf(key)).Utf8("withheld", reason));
}

// A pause is journaled when it is over, with the time asked for, the time
// it lasted and whether the stop key cut it short.
void ScriptedRun::PauseBegins(std::uint32_t) { pauseBegan_ = journal_.Milliseconds(); }

void ScriptedRun::PauseEnded(std::uint32_t milliseconds) {
  Log("pause", JsonFields()
                   .Number("asked_ms", milliseconds)
                   .Number("lasted_ms", journal_.Milliseconds() - pauseBegan_)
                   .Flag("cut_short", StopAsked()));
}

void ScriptedRun::PointerMoved(std::int32_t dx, std::int32_t dy) {
  Log("pointer", JsonFields().Number("dx", dx).Number("dy", dy));
}

void ScriptedRun::ProcessTerminated(std::uint32_t processId) {
  const bool anew = killedByRun_.insert(processId).second;
  if (!killing_) return;
  killed_.push_back(processId);
  killedAnew_ = killedAnew_ || anew;
}

// A launch is over a limit once: the first sample past it is journaled,
// and the program goes on as the run's rules have it.
void ScriptedRun::SamplesTaken(const std::vector<ResourceSampler::Taken>& samples) {
  if (!running_) return;
  std::vector<SampleRow> rows;
  for (const auto& taken : samples) rows.push_back(SampleRowOf(taken.slot, taken.launch, taken.result));
  std::lock_guard lock(logMutex_);
  if (!running_) return;
  LogHeld("sample", JsonFields().NumberRows("slots", rows));
  for (const auto& taken : samples) {
    for (const LimitPassed& passed : LimitsPassed(settings_.limits, taken.result)) {
      if (!limitsPassed_[taken.launch].insert(passed.kind).second) continue;
      overLimit_ = true;
      Failed();
      JsonFields limit;
      limit.Number("slot", taken.slot).Number("handle", taken.launch);
      if (taken.processId != 0) limit.Number("pid", taken.processId);
      LogHeld("limit", limit.Utf8("kind", passed.kind).Number("value", passed.value).Number("limit", passed.limit));
    }
  }
}

// A launch's windows are watched, or not, told once. A window silent for
// the time of --hang-after is a hang, journaled with the moment it fell
// silent, and its next answer ends the hang.
void ScriptedRun::AnswersTold(const std::vector<AnswerWatch::Told>& told) {
  using Watch = desktop::Answers::Watch;
  if (!running_) return;
  std::lock_guard lock(logMutex_);
  if (!running_) return;
  const std::int64_t now = journal_.Milliseconds();
  for (const AnswerWatch::Told& t : told) {
    AnswerState& state = answerStates_[t.launch];
    const auto who = [&] {
      JsonFields fields;
      fields.Number("slot", t.slot).Number("handle", t.launch);
      if (t.processId != 0) fields.Number("pid", t.processId);
      return fields;
    };
    if (!state.watchTold && t.result.watch != Watch::NotKnown) {
      state.watchTold = true;
      LogHeld("watch", who().Utf8("answers", t.result.watch == Watch::Watched ? "watched" : "not watched"));
    }
    const bool silent = t.result.watch == Watch::Watched && t.result.silentMs >= settings_.hangAfterMs;
    if (silent && !state.hung) {
      state.hung = true;
      state.sinceMs = std::max<std::int64_t>(0, now - t.result.silentMs);
      state.window = t.result.window;
      hung_ = true;
      LogHeld("hang", who()
                          .Number("window", static_cast<std::int64_t>(state.window))
                          .Number("since", state.sinceMs)
                          .Number("silent_ms", t.result.silentMs)
                          .Flag("kill", settings_.killHung));
      {
        std::lock_guard ends(endsMutex_);
        if (settings_.killHung) endsNow_.insert(t.launch);
        if (artifacts_.Wanted() && state.window != 0) hungPictures_[t.launch] = state.window;
      }
      Failed();
    } else if (state.hung && t.result.watch == Watch::Watched && t.result.silentMs < settings_.hangAfterMs) {
      state.hung = false;
      LogHeld("answered", who()
                              .Number("window", static_cast<std::int64_t>(state.window))
                              .Number("since", state.sinceMs)
                              .Number("lasted_ms", now - state.sinceMs));
    }
  }
}

void ScriptedRun::Failed() {
  const std::uint32_t count = ++failures_;
  if (settings_.stopAfterFailures == 0 || count != settings_.stopAfterFailures || !actions_.failuresReached) return;
  actions_.failuresReached();
}

void ScriptedRun::SaveReport() {
  if (!actions_.saveReport) return;
  std::lock_guard lock(logMutex_);
  SaveReportHeld(actions_.saveReport);
}

void ScriptedRun::SaveReportWithoutWindow(const std::function<void()>& save) { SaveReportHeld(save); }

void ScriptedRun::SaveReportHeld(const std::function<void()>& save) {
  std::string failure;
  try {
    save();
    LogHeld("report", JsonFields().Flag("saved", true));
    return;
  } catch (const Exception& e) {
    failure = cp1251::ToUtf8(e.Message());
  } catch (const std::exception& e) {
    failure = e.what();
  }
  writeFailed_ = true;
  LogHeld("report", JsonFields().Flag("saved", false).Utf8("error", failure));
  Complain("отчет не сохранен: " + failure);
}

void ScriptedRun::Log(std::string_view event, const JsonFields& fields) {
  std::lock_guard lock(logMutex_);
  LogHeld(event, fields);
}

void ScriptedRun::LogHeld(std::string_view event, const JsonFields& fields) {
  const bool failedBefore = !journal_.Failure().empty();
  journal_.Write(event, fields);
  if (failedBefore || journal_.Failure().empty()) return;
  writeFailed_ = true;
  Complain("журнал «" + cp1251::ToUtf8(settings_.journalShown) + "» не записан: " + journal_.Failure());
}

void ScriptedRun::Complain(const std::string& line) {
  if (actions_.complain) actions_.complain(line);
}
