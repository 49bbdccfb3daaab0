#include "main/scripting/scripted_run.h"

#include <algorithm>

#include "main/scripting/observing_desktop.h"
#include "platform/desktop/launch_failure.h"
#include "platform/errors/exceptions.h"
#include "platform/files/file_names.h"
#include "platform/text/cp1251.h"

namespace {

constexpr std::size_t kKeysKept = 64;     // the last keys remembered
constexpr std::size_t kKeysPerExit = 16;  // the most keys an unexpected exit names
constexpr const char* kBySignal = "signal";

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
      desktop_(system, *this) {
  journal_.OnLine(settings_.journalLine);
}

// A journal that cannot be opened stops the start before it changes anything.
void ScriptedRun::StartBegins() {
  if (!settings_.journal.empty() && !journal_.IsOpen()) journal_.Open(settings_.journal, settings_.journalShown);
  starting_ = true;
  drawnBeforeStart_ = random_.Draws();
  startLines_.clear();
}

void ScriptedRun::RunBegan(const AnsiString& minutesText, const std::filesystem::path& list) {
  starting_ = false;
  running_ = true;
  tick_ = 0;
  stopKeyPressed_ = false;
  if (signal_ == 0) system_.CutPausesShort(false);
  journal_.RunBegins();
  judged_.clear();
  launchTicks_.clear();
  killedByRun_.clear();
  keys_.clear();
  killsOwed_.clear();
  closesOwed_.clear();

  JsonFields start;
  start.Utf8("started", Iso8601LocalTime(settings_.wallClock()));
  start.Number("seed", random_.Seed()).Number("drawn_before", static_cast<std::int64_t>(drawnBeforeStart_));
  start.Utf8("list", Utf8OfPath(list));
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
  Log("start", start);
  for (const AnsiString& line : startLines_) Log("line", JsonFields().Text("text", line));
  startLines_.clear();

  if (actions_.grabStopKey) {
    std::string why;
    if (!actions_.grabStopKey(why)) {
      Log("stop_key", JsonFields().Flag("grabbed", false).Utf8("error", why));
      Complain("клавиша остановки Ctrl+Shift+Pause не взята: " + why);
    }
  }
}

void ScriptedRun::TickBegins() {
  journal_.SetTick(++tick_);
  if (running_) CheckAllSlots();
}

void ScriptedRun::TickEnded() {
  if (!running_ || !state_ || state_->RunActive) return;
  RunOver("end", JsonFields());
  if (actions_.quit) actions_.quit();
}

// Each line the report gets is in the journal as it is made; the start's
// own, made before its run began, follows the start line.
void ScriptedRun::ReportLine(const AnsiString& line) {
  if (running_) {
    Log("line", JsonFields().Text("text", line));
  } else {
    startLines_.push_back(line);
  }
}

// A launch that failed says why, in the journal and, once for each
// program, on the standard error stream.
void ScriptedRun::ProgramLaunched(int slot) {
  if (!state_) return;
  const std::uint32_t result = state_->SlotHandles[slot];
  const AnsiString& command = state_->ProgramSlots[slot].LaunchCommand;
  JsonFields launch;
  launch.Number("slot", slot).Text("command", command).Number("result", result);
  if (result <= desktop::kLaunchFailureLimit) {
    const std::string why = desktop::LaunchFailureText(result);
    launch.Flag("failed", true).Utf8("error", why);
    launchFailed_ = true;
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
  if (result > desktop::kLaunchFailureLimit) launchTicks_[result] = tick_;
  Log("launch", launch);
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
  if (!byStart && stopBy_ == kBySignal) stop.Number("signal", signal_);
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
  OweTheLastWalk();
  Log(event, fields);
  if (actions_.releaseStopKey) actions_.releaseStopKey();
  stopKeyPressed_ = false;
  if (signal_ == 0) system_.CutPausesShort(false);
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

void ScriptedRun::StopKeyPressed() {
  stopKeyPressed_ = true;
  system_.CutPausesShort(true);
}

void ScriptedRun::StopByKey(const std::function<void()>& stop) {
  if (stopKeyPressed_) StopAs("stop key", stop);
  stopKeyPressed_ = false;
  if (signal_ == 0) system_.CutPausesShort(false);
}

void ScriptedRun::SignalReceived(int number) {
  signal_ = number;
  system_.CutPausesShort(true);
}

void ScriptedRun::StopBySignal(const std::function<void()>& stop) {
  if (signal_ != 0) StopAs(kBySignal, stop);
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

bool ScriptedRun::StopAsked() const { return stopKeyPressed_ || signal_ != 0; }

void ScriptedRun::CheckAllSlots() {
  if (!state_) return;
  const int count = std::min(state_->ProgramCount, kSlotCount);
  for (int i = 1; i <= count; ++i) CheckLaunch(state_->SlotHandles[i], i);
}

// A launch is judged once, when its program has ended: by itself, or by the
// run's close request, its kill by name or the end of its launch.
void ScriptedRun::CheckLaunch(std::uint32_t launched, int slot) {
  if (launched <= desktop::kLaunchFailureLimit || judged_.count(launched) != 0) return;
  const auto facts = system_.FactsOf(launched);
  if (!facts || !facts->ended) return;
  judged_.insert(launched);
  const auto since = launchTicks_.find(launched);
  const std::int64_t launchTick = since == launchTicks_.end() ? 0 : since->second;
  if (since != launchTicks_.end()) launchTicks_.erase(since);
  if (facts->stoppedByRun || killedByRun_.count(facts->processId) != 0) return;

  const bool crash = facts->signaled || facts->code != 0;
  crashed_ = crashed_ || crash;
  std::vector<std::int64_t> keys;
  for (const KeyPress& press : keys_) {
    if (press.tick >= launchTick) keys.push_back(press.key);
  }
  if (keys.size() > kKeysPerExit) keys.erase(keys.begin(), keys.end() - kKeysPerExit);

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
    exit.Number("code", facts->code);
  }
  exit.Flag("crash", crash).Numbers("keys", keys);
  Log("exit", exit);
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
  if (running_) {
    CheckLaunch(launched, slot);
  } else if (!Settle(closesOwed_, launched)) {
    return;  // asked once the run was over, and journaled then
  }
  JsonFields fields;
  if (slot > 0) {
    fields.Number("slot", slot);
  } else {
    fields.Null("slot");
  }
  Log("close", fields.Number("handle", launched));
}

void ScriptedRun::LaunchEnding(std::uint32_t launched) {
  if (running_) CheckLaunch(launched, SlotOf(launched));
}

// A key pressed names the process whose window it went to, and whether that
// is the program launched last; a key withheld names why.
void ScriptedRun::KeyPressed(std::uint8_t key, const desktop::KeyTarget& target) {
  keys_.push_back(KeyPress{tick_, key});
  if (keys_.size() > kKeysKept) keys_.pop_front();
  JsonFields fields;
  fields.Number("vk", key).Utf8("name", KeyNameOf(key));
  if (target.processId != 0) {
    fields.Number("pid", target.processId);
  } else {
    fields.Null("pid");
  }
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

void ScriptedRun::SaveReport() {
  if (!actions_.saveReport) return;
  std::string failure;
  try {
    actions_.saveReport();
    Log("report", JsonFields().Flag("saved", true));
    return;
  } catch (const Exception& e) {
    failure = cp1251::ToUtf8(e.Message());
  } catch (const std::exception& e) {
    failure = e.what();
  }
  writeFailed_ = true;
  Log("report", JsonFields().Flag("saved", false).Utf8("error", failure));
  Complain("отчет не сохранен: " + failure);
}

void ScriptedRun::Log(std::string_view event, const JsonFields& fields) {
  const bool failedBefore = !journal_.Failure().empty();
  journal_.Write(event, fields);
  if (failedBefore || journal_.Failure().empty()) return;
  writeFailed_ = true;
  Complain("журнал «" + cp1251::ToUtf8(settings_.journalShown) + "» не записан: " + journal_.Failure());
}

void ScriptedRun::Complain(const std::string& line) {
  if (actions_.complain) actions_.complain(line);
}
