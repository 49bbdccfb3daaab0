/*
 * Turns a stream of journal events into one record per run. Each start event opens a run, and each
 * later event is given the run's clock, counted, and applied to the program and life it names.
 * Lives still running are held by handle and by process id; one the run asked to close or killed
 * moves to a second set, so that a later exit event can say how it really ended. These maps hold
 * slots and indexes into the current run, so they are cleared whenever a run starts or a journal
 * ends. A run must be under way before any handler is called.
 */
#include "main/reports/run_record.h"

#include <algorithm>

#include "main/run/key_pool.h"
#include "main/run/run_label.h"
#include "main/scripting/sample_columns.h"
#include "platform/errors/windows_status.h"

namespace {

// Times and ticks are kept within bounds that no real run reaches, so that
// no sum or difference of them can overflow, whatever a journal says.
constexpr std::int64_t kMaxMs = 10LL * 366 * 24 * 3600 * 1000;
constexpr std::int64_t kMaxTick = kMaxMs / 100;
// Withheld ticks this close together are one stretch.
constexpr std::int64_t kWithheldGap = 5;
// Bad lines named by their number and reason; the rest are counted.
constexpr std::size_t kBadLineSamples = 5;

// A negative value becomes 0, so a journal cannot put a moment before the run's start.
std::int64_t Bounded(std::int64_t value, std::int64_t most) { return std::clamp<std::int64_t>(value, 0, most); }

// A value as the report's parameters show it. Array members are joined with a comma, so 3 and 5
// give "3, 5"; null gives an empty text and a kind not handled here gives "?".
std::string TextOf(const JournalValue& value) {
  switch (value.kind) {
    case JournalValue::Kind::Null:
      return "";
    case JournalValue::Kind::Flag:
      return value.flag ? "true" : "false";
    case JournalValue::Kind::Integer:
      return std::to_string(value.integer);
    case JournalValue::Kind::Text:
      return value.text;
    case JournalValue::Kind::Array: {
      std::string out;
      for (auto n : value.integers) out += (out.empty() ? "" : ", ") + std::to_string(n);
      for (const auto& t : value.texts) out += (out.empty() ? "" : ", ") + t;
      return out;
    }
    case JournalValue::Kind::Other:
      break;
  }
  return "?";
}

// The range is checked before narrowing to int, so 257 or a huge number gives 0 rather than some
// other program's slot. Program() answers 0 with null, which callers take as "no program".
int SlotOf(const JournalEvent& event) {
  const auto slot = event.Integer("slot");
  return slot && *slot >= 1 && *slot <= RunRecordBuilder::kMaxSlot ? static_cast<int>(*slot) : 0;
}

}  // namespace

std::string KeyNameForReport(std::int64_t virtualKey) {
  // Without this check the cast below would wrap: 300 would be named as key 44 instead of "#300".
  // Key() passes -1 for an event without a code, which gives "#-1".
  if (virtualKey < 0 || virtualKey > 0xFF) return "#" + std::to_string(virtualKey);
  return KeyNameOf(static_cast<std::uint8_t>(virtualKey));
}

std::string ReadJournalInto(const std::filesystem::path& path, RunRecordBuilder& builder,
                            const std::string& shownName) {
  JournalReader reader([&](const JournalEvent& event) { builder.Add(event); },
                       [&](std::int64_t line, const std::string& reason) { builder.AddBadLine(line, reason, shownName); });
  std::string why = ReadJournalFile(path, reader);
  // Done even where reading failed midway: the events read so far stay in the record, and the next
  // journal starts with no run under way.
  builder.JournalEnds();
  return why;
}

std::int64_t HangLengthMs(const RunRecord& run, const Hang& hang) {
  // HangOver() fills in the length; until then the hang is measured to the run's last moment.
  // Silent since 4000 in a run of 11120 ms gives 7120.
  return hang.lengthMs ? *hang.lengthMs : std::max<std::int64_t>(0, run.durationMs - hang.sinceMs);
}

std::int64_t EndOf(const RunRecord& run, const Life& life) {
  // Launch() sets an open life's endMs to its start, so reading endMs directly would give such a
  // life no length.
  return life.end == LifeEnd::Open ? std::max(life.startMs, run.durationMs) : life.endMs;
}

bool Unfinished(const RunRecord& run) { return run.endedBy.empty(); }

std::string RunLabel(const RunRecord& run, std::size_t place) {
  if (!run.label.empty()) return run.label;
  // Only the seed's presence is tested, so a seed of 0 still makes a label.
  if (!run.host.empty() && run.seed) return DefaultRunLabel(run.host, *run.seed);
  return "run " + std::to_string(place);
}

void RunRecordBuilder::AddLine(std::string_view line) {
  // Counted before parsing, so that numbers begin at 1 and bad lines take their place in the count
  // too.
  ++lineNumber_;
  std::string why;
  if (auto event = ParseJournalLine(line, why)) {
    Add(*event);
  } else {
    AddBadLine(lineNumber_, why);
  }
}

void RunRecordBuilder::AddBadLine(std::int64_t lineNumber, const std::string& why, const std::string& journal) {
  ++record_.badLines;
  if (record_.badLineSamples.size() < kBadLineSamples) {
    record_.badLineSamples.push_back((journal.empty() ? "" : "«" + journal + "», ") + "строка " +
                                     std::to_string(lineNumber) + ": " + why);
  }
}

// Handles and process ids can come back in another run, and the stored indexes point into the
// current run's programs and hangs. Left in place, they would lead LifeOf() or HangOver() into the
// wrong run's vectors.
void RunRecordBuilder::ForgetLives() {
  over_ = false;
  open_.clear();
  stopped_.clear();
  pids_.clear();
  stoppedPids_.clear();
  hungNow_.clear();
  lastLaunched_ = 0;
}

// Lives still open keep LifeEnd::Open and endedBy stays as it is, which is how EndOf() and
// Unfinished() later recognise a journal that was cut off.
void RunRecordBuilder::JournalEnds() {
  run_ = nullptr;
  ForgetLives();
  lineNumber_ = 0;
}

void RunRecordBuilder::Add(const JournalEvent& event) {
  const std::string& name = event.Name();
  if (name == "start") {
    Start(event);
    return;
  }
  // Every handler below uses run_ without checking it, so this is the one guard against an event
  // that comes before a start.
  if (!run_) {
    ++record_.eventsBeforeRun;
    return;
  }
  // Time goes forwards; after the run is over, what follows (the kills of
  // the window's close, the report) is placed at its end.
  lastMs_ = std::max(lastMs_, Bounded(event.Integer("ms").value_or(lastMs_), kMaxMs));
  lastTick_ = std::max(lastTick_, Bounded(event.Integer("tick").value_or(lastTick_), kMaxTick));
  // The clock still advances after the stop, but the run's length no longer does. The stop event
  // itself arrives with over_ still false, so its own time is included.
  if (!over_) {
    run_->durationMs = lastMs_;
    run_->lastTick = lastTick_;
  }
  // Handlers get the run's time, not the event's: with a stop at 60000 ms, an exit journaled at
  // 60450 is recorded at 60000.
  const std::int64_t ms = run_->durationMs, tick = run_->lastTick;
  if (const std::string* line = event.Text("line"); line && name != "line") run_->reportLines.push_back(*line);

  RunTotals& totals = run_->totals;
  if (name == "launch") {
    Launch(event, ms, tick);
  } else if (name == "close") {
    ++totals.closeRequests;
    // The life moves to stopped_, where its exit event or a kill can still correct how it ended.
    if (auto handle = event.Integer("handle")) EndLife(*handle, LifeEnd::CloseRequest, ms, tick);
  } else if (name == "kill") {
    ++totals.kills;
    if (const auto* pids = event.Integers("pids")) {
      for (const std::int64_t pid : *pids) {
        ++totals.killedProcesses;
        // A process the kill names may be an open life, one already asked to close, or neither; it
        // adds to killedProcesses in all three cases. EndLife() takes the handle by value, so it
        // may erase the entry found here.
        if (auto it = pids_.find(pid); it != pids_.end()) {
          EndLife(it->second, LifeEnd::Kill, ms, tick);
        } else if (auto stopped = stoppedPids_.find(pid); stopped != stoppedPids_.end()) {
          // Asked to close first, and still there for the kill to find.
          if (auto life = stopped_.find(stopped->second); life != stopped_.end()) LifeOf(life->second).end = LifeEnd::Kill;
        }
      }
    }
  } else if (name == "exit") {
    Exit(event, ms, tick);
  } else if (name == "key") {
    Key(event, ms, tick);
  } else if (name == "pointer") {
    ++totals.pointerMoves;
  } else if (name == "pause") {
    PauseEnded(event, ms, tick);
  } else if (name == "sample") {
    Sample(event, ms);
  } else if (name == "limit") {
    Limit(event, ms, tick);
  } else if (name == "hang") {
    HangFound(event, ms, tick);
  } else if (name == "answered") {
    HangOver(event.Integer("handle").value_or(0), ms, true);
  } else if (name == "picture") {
    Picture(event, ms, tick);
  } else if (name == "line") {
    if (const std::string* text = event.Text("text")) run_->reportLines.push_back(*text);
  } else if (name == "stop" || name == "end") {
    // The first stop or end wins: a "stop" by "menu" followed by an "end" leaves "menu".
    if (!over_) {
      const std::string* by = event.Text("by");
      // A stop that does not say by whom gets "?", because an empty endedBy would mark the run as
      // cut off.
      run_->endedBy = name == "end" ? "end" : by ? *by : "?";
      over_ = true;
    }
  } else if (name == "report") {
    // The flag is optional: only an explicit false makes a note, and an event without the flag
    // makes none.
    if (event.Flag("saved") == false) {
      const std::string* error = event.Text("error");
      run_->notes.push_back("отчет не сохранен: " + (error ? *error : std::string()));
    }
  } else if (name == "stop_key") {
    if (event.Flag("grabbed") == false) {
      const std::string* error = event.Text("error");
      run_->notes.push_back("клавиша остановки Ctrl+Shift+Pause не взята: " + (error ? *error : std::string()));
    }
  }
}

void RunRecordBuilder::Start(const JournalEvent& event) {
  record_.runs.emplace_back();
  // Adding a run may move the earlier ones in memory, so the pointer is taken afresh after each
  // addition and no other code may grow the vector while run_ is in use.
  run_ = &record_.runs.back();
  ForgetLives();
  // Set outright rather than by maximum, so that a second run in the same journal can begin again
  // at 0.
  lastMs_ = Bounded(event.Integer("ms").value_or(0), kMaxMs);
  lastTick_ = Bounded(event.Integer("tick").value_or(0), kMaxTick);
  run_->durationMs = lastMs_;
  run_->lastTick = lastTick_;

  for (const auto& [key, value] : event.Fields()) {
    // The event's name, clock, commands and report line have their places elsewhere. The seed,
    // label, host and the like are kept twice: here as text and in fields of their own below.
    if (key == "event" || key == "ms" || key == "tick" || key == "commands" || key == "line") continue;
    run_->parameters.emplace_back(key, TextOf(value));
  }
  if (const std::string* started = event.Text("started")) run_->started = *started;
  if (const std::string* list = event.Text("list")) run_->list = *list;
  if (const std::string* label = event.Text("label")) run_->label = *label;
  if (const std::string* host = event.Text("host")) run_->host = *host;
  run_->seed = event.Integer("seed");
  if (const auto* commands = event.Texts("commands")) {
    // Slots count from 1 while the commands count from 0, so the first command belongs to slot 1.
    // Commands past the 256th are dropped.
    const std::size_t count = std::min<std::size_t>(commands->size(), kMaxSlot);
    for (std::size_t i = 0; i < count; ++i) Program(static_cast<int>(i + 1), &(*commands)[i]);
  } else if (auto count = event.Integer("programs")) {
    // The count is capped while still 64 bits wide, so the cast is always in range; zero or a
    // negative count makes no programs.
    for (std::int64_t i = 1; i <= std::min<std::int64_t>(*count, kMaxSlot); ++i) Program(static_cast<int>(i), nullptr);
  }
  if (const std::string* line = event.Text("line")) run_->reportLines.push_back(*line);
}

// Finds a slot's program or inserts it in slot order, so 2 goes between 1 and 3. An insertion may
// move the others, so a returned pointer holds only until a new slot appears; that is why OpenLife
// stores a slot and an index instead of pointers.
ProgramRecord* RunRecordBuilder::Program(int slot, const std::string* command) {
  if (slot < 1 || slot > kMaxSlot) return nullptr;
  auto& programs = run_->programs;
  auto at = std::lower_bound(programs.begin(), programs.end(), slot,
                             [](const ProgramRecord& p, int s) { return p.slot < s; });
  if (at == programs.end() || at->slot != slot) {
    at = programs.insert(at, ProgramRecord{});
    at->slot = slot;
  }
  // The first command known for a slot stays, even if a later event names another.
  if (command && at->command.empty()) at->command = *command;
  return &*at;
}

// The dereference needs no check because Launch() makes an OpenLife only for a valid slot, and
// lives are never removed. The reference holds until that program gains a life or a new slot is
// inserted.
Life& RunRecordBuilder::LifeOf(const OpenLife& open) { return Program(open.slot, nullptr)->lives[open.life]; }

void RunRecordBuilder::Launch(const JournalEvent& event, std::int64_t ms, std::int64_t tick) {
  const int slot = SlotOf(event);
  ProgramRecord* program = Program(slot, event.Text("command"));
  const std::string command = program ? program->command : event.Text("command") ? *event.Text("command") : "";
  const std::int64_t result = event.Integer("result").value_or(0);
  RunTotals& totals = run_->totals;

  // The earlier life of the slot ends here if the journal never said how.
  for (auto it = open_.begin(); it != open_.end();) {
    // Taken before EndLife(), which erases the entry the iterator stands on.
    const auto next = std::next(it);
    if (slot > 0 && it->second.slot == slot) EndLife(it->first, LifeEnd::Unknown, ms, tick);
    it = next;
  }
  // The system may hand out a handle again while a life in another slot still holds it. That life
  // ends here, or the new entry in open_ would overwrite it and leave it open for good.
  EndLife(result, LifeEnd::Unknown, ms, tick);
  // Cleared before the outcome is known, so after a failed launch a key that names no process is
  // credited to nobody rather than to an older program.
  lastLaunched_ = 0;

  // A missing result reads as 0 and so counts as failed. Results up to 32 are error codes, so open
  // lives always have handles of 33 or more.
  if (event.Flag("failed").value_or(false) || result <= 32) {
    const std::string* error = event.Text("error");
    run_->failedLaunches.push_back(FailedLaunch{slot, command, ms, tick, result, error ? *error : ""});
    ++totals.failedLaunches;
    if (program) ++program->failedLaunches;
    return;
  }
  ++totals.launches;
  // A launch without a usable slot counts in the totals but leaves no life, so later samples and
  // keys for its handle find nothing.
  if (!program) return;
  ++program->launches;
  const std::int64_t pid = std::max<std::int64_t>(event.Integer("pid").value_or(0), 0);
  program->lives.push_back(Life{ms, tick, ms, tick, LifeEnd::Open, result, pid, {}});
  if (const std::string* output = event.Text("output")) program->lives.back().output = *output;
  open_[result] = OpenLife{slot, program->lives.size() - 1, {}};
  // If the system reuses a process id, the newer launch takes over the entry.
  if (pid > 0) pids_[pid] = result;
  lastLaunched_ = result;
}

// A life the run stopped is kept until the journal tells how it ended.
void RunRecordBuilder::EndLife(std::int64_t handle, LifeEnd end, std::int64_t ms, std::int64_t tick) {
  // Comes before the lookup because a launch can have a lasting hang even when its life is no
  // longer in open_. A hang that ends this way was not answered.
  HangOver(handle, ms, false);
  const auto it = open_.find(handle);
  if (it == open_.end()) return;
  Life& life = LifeOf(it->second);
  life.end = end;
  life.endMs = ms;
  life.endTick = tick;
  // The id may already belong to a newer launch, so the entry goes only if it still points to this
  // handle.
  if (auto pid = pids_.find(life.pid); pid != pids_.end() && pid->second == handle) pids_.erase(pid);
  if (lastLaunched_ == handle) lastLaunched_ = 0;
  if (end == LifeEnd::CloseRequest || end == LifeEnd::Kill) {
    // At the limit the life with the lowest handle, first in the map, is let go together with its
    // process ids. Its record stays in the run with the end it had; it just can no longer be
    // corrected.
    if (stopped_.size() >= kStoppedKept) {
      for (auto pid = stoppedPids_.begin(); pid != stoppedPids_.end();) {
        pid = pid->second == stopped_.begin()->first ? stoppedPids_.erase(pid) : std::next(pid);
      }
      stopped_.erase(stopped_.begin());
    }
    // The entry's content is moved out before the entry is erased. The life reference is
    // unaffected, as it points into the program's lives and not into the map.
    stopped_[handle] = std::move(it->second);
    if (life.pid > 0) stoppedPids_[life.pid] = handle;
  }
  open_.erase(it);
}

// Replaces what the run asked for with what really happened. A stopped life keeps the end time of
// the request; only the manner of its end changes.
bool RunRecordBuilder::EndStoppedLife(std::int64_t handle, const std::string& after, bool crash,
                                      const ExitCause& cause, const JournalEvent& event) {
  OpenLife life;
  if (const auto it = stopped_.find(handle); it != stopped_.end()) {
    life = std::move(it->second);
    stopped_.erase(it);
    std::erase_if(stoppedPids_, [&](const auto& entry) { return entry.second == handle; });
  } else if (const auto open = open_.find(handle); open != open_.end()) {
    // Copied, since EndLife() erases the open entry while the slot, index and keys are still
    // needed. This serves an exit said to follow a stop that was never matched to this life.
    life = open->second;
    EndLife(handle, LifeEnd::Unknown, run_->durationMs, run_->lastTick);
    stopped_.erase(handle);
  } else {
    return false;
  }
  Life& ended = LifeOf(life);
  ProgramRecord* program = Program(life.slot, nullptr);
  // A text other than these three leaves the end as it already was.
  if (after == "close") {
    ended.end = crash ? LifeEnd::CrashClosing : LifeEnd::Closed;
  } else if (after == "kill") {
    ended.end = LifeEnd::Kill;
  } else if (after == "session") {
    ended.end = LifeEnd::LaunchEnded;
  }
  // A life that closed without a crash after a stop is not added to exits, which count programs
  // that ended by themselves.
  if (!crash) return true;
  Crash c;
  c.slot = life.slot;
  c.command = program ? program->command : "";
  c.ms = run_->durationMs;
  c.tick = run_->lastTick;
  c.pid = event.Integer("pid").value_or(ended.pid);
  c.cause = cause;
  c.whileClosing = after == "close";
  if (const auto* keys = event.Integers("keys")) {
    // Keeps the newest keys: of 20 listed, the first 4 are skipped and 16 remain, oldest first.
    const std::size_t first = keys->size() > kKeysKept ? keys->size() - kKeysKept : 0;
    for (std::size_t i = first; i < keys->size(); ++i) c.lastKeys.push_back(KeyNameForReport((*keys)[i]));
  } else {
    c.lastKeys = life.keys;
  }
  run_->crashes.push_back(std::move(c));
  CrashFiles(event, &ended);
  ++run_->totals.crashes;
  if (program) ++program->crashes;
  return true;
}

void RunRecordBuilder::Exit(const JournalEvent& event, std::int64_t ms, std::int64_t tick) {
  const std::int64_t handle = event.Integer("handle").value_or(0);
  HangOver(handle, ms, false);
  ExitCause cause;
  if (auto signal = event.Integer("signal")) {
    cause = ExitCause{true, *signal};
  } else {
    // An earlier version journaled Windows' codes from 0x80000000 up as negative numbers.
    cause.code = windows_status::UnsignedExitCode(event.Integer("code").value_or(0));
  }
  // The journal's own verdict outranks the code; without one, a signal or any code but 0 is a
  // crash.
  const bool crash = event.Flag("crash").value_or(cause.signaled || cause.code != 0);
  // The end of a life the run stopped.
  if (const std::string* after = event.Text("after")) {
    // The result is ignored on purpose of the order here: an exit after a stop whose life is
    // unknown changes no totals and falls through to no other handling.
    EndStoppedLife(handle, *after, crash, cause, event);
    return;
  }

  const auto open = open_.find(handle);
  // The slot of the life known by its handle outranks the one the event states.
  const int slot = open != open_.end() ? open->second.slot : SlotOf(event);
  ProgramRecord* program = Program(slot, event.Text("command"));
  RunTotals& totals = run_->totals;
  if (crash) {
    Crash c;
    c.slot = slot;
    c.command = program ? program->command : event.Text("command") ? *event.Text("command") : "";
    c.ms = ms;
    c.tick = tick;
    c.pid = event.Integer("pid").value_or(open != open_.end() ? LifeOf(open->second).pid : 0);
    c.cause = cause;
    if (const auto* keys = event.Integers("keys")) {
      const std::size_t first = keys->size() > kKeysKept ? keys->size() - kKeysKept : 0;
      for (std::size_t i = first; i < keys->size(); ++i) c.lastKeys.push_back(KeyNameForReport((*keys)[i]));
    } else if (open != open_.end()) {
      c.lastKeys = open->second.keys;
    }
    run_->crashes.push_back(std::move(c));
    CrashFiles(event, open != open_.end() ? &LifeOf(open->second) : nullptr);
    ++totals.crashes;
    if (program) ++program->crashes;
  } else {
    ++totals.exits;
    if (program) ++program->exits;
  }
  // Must stay last: the keys and process id above are read from the open entry, which this call
  // erases. For an unknown handle it changes no life, yet the crash or exit has been counted.
  EndLife(handle, crash ? LifeEnd::Crash : LifeEnd::Exit, ms, tick);
}

void RunRecordBuilder::CrashFiles(const JournalEvent& event, const Life* life) {
  // Works on the newest crash, so callers must add the crash first. The handle stored here is what
  // Picture() later matches on.
  Crash& crash = run_->crashes.back();
  crash.handle = event.Integer("handle").value_or(0);
  if (const std::string* core = event.Text("core")) crash.core = *core;
  if (life) crash.output = life->output;
}

// A picture of a crash goes with the crash of its launch journaled last.
void RunRecordBuilder::Picture(const JournalEvent& event, std::int64_t ms, std::int64_t tick) {
  constexpr std::size_t kPicturesKept = 100000;
  // Past the limit a picture is dropped altogether, from its crash or hang as well.
  if (run_->pictures.size() >= kPicturesKept) return;
  PictureRecord picture;
  picture.ms = ms;
  picture.tick = tick;
  picture.slot = SlotOf(event);
  picture.handle = event.Integer("handle").value_or(0);
  if (const std::string* why = event.Text("why")) picture.why = *why;
  if (const std::string* file = event.Text("file")) picture.file = *file;
  if (const std::string* small = event.Text("small")) picture.small = *small;
  picture.width = event.Integer("width").value_or(0);
  picture.height = event.Integer("height").value_or(0);
  if (const std::string* error = event.Text("error")) picture.error = *error;
  // Copied here, because the same picture may be moved into its hang or crash below.
  run_->pictures.push_back(picture);
  if (picture.handle == 0) return;
  if (picture.why == "hang") {
    // Searched from the newest back, as one launch may have hung several times and the picture
    // belongs to the latest.
    for (auto it = run_->hangs.rbegin(); it != run_->hangs.rend(); ++it) {
      if (it->handle == picture.handle) {
        it->pictures.push_back(std::move(picture));
        return;
      }
    }
    return;
  }
  if (picture.why != "crash") return;
  for (auto it = run_->crashes.rbegin(); it != run_->crashes.rend(); ++it) {
    if (it->handle == picture.handle) {
      it->pictures.push_back(std::move(picture));
      return;
    }
  }
}

// A key goes to the program whose process has the focus, as the journal
// says; where it does not say, to the program launched last, whose keys
// the run sends.
void RunRecordBuilder::Key(const JournalEvent& event, std::int64_t ms, std::int64_t tick) {
  const std::int64_t vk = event.Integer("vk").value_or(-1);
  const std::string* named = event.Text("name");
  const std::string name = named ? *named : KeyNameForReport(vk);
  RunTotals& totals = run_->totals;

  const std::string* reason = event.Text("withheld");
  // The field may hold the reason as text or just true; in the second case the reason is empty.
  // Withheld keys return early and so never count as sent.
  if (reason || event.Flag("withheld") == true) {
    ++totals.withheldKeys;
    const std::string why = reason ? *reason : "";
    auto& spans = run_->withheld;
    // With the last withheld tick at 100, one at 105 extends the stretch and one at 106 begins
    // another, as does a different reason.
    if (!spans.empty() && spans.back().reason == why && tick - spans.back().lastTick <= kWithheldGap) {
      spans.back().lastTick = tick;
      spans.back().lastMs = ms;
      ++spans.back().keys;
    } else {
      spans.push_back(WithheldTicks{tick, tick, ms, ms, 1, why});
    }
    return;
  }

  ++totals.keys;
  std::int64_t target = 0;
  const auto pid = event.Integer("pid");
  // The most exact evidence comes first: an open launch's handle, then its process id, then the
  // program launched last.
  if (const auto handle = event.Integer("handle"); handle && open_.count(*handle) != 0) {
    target = *handle;
  } else if (auto it = pid ? pids_.find(*pid) : pids_.end(); it != pids_.end()) {
    target = it->second;
  } else if (event.Flag("last").value_or(!pid && !event.Find("pid"))) {
    // By default the last launch gets the key only when the event has no pid field at all. A pid
    // that is present but matches no open life means the focus was elsewhere, and the key counts
    // only in the totals.
    target = lastLaunched_;
  }
  const auto open = open_.find(target);
  // A target of 0 finds nothing, since no life is opened under a handle that low.
  if (open == open_.end()) return;
  ++Program(open->second.slot, nullptr)->keysSent;
  auto& keys = open->second.keys;
  if (keys.size() == kKeysKept) keys.erase(keys.begin());
  keys.push_back(name);
}

void RunRecordBuilder::PauseEnded(const JournalEvent& event, std::int64_t ms, std::int64_t tick) {
  const std::int64_t asked = Bounded(event.Integer("asked_ms").value_or(0), kMaxMs);
  // The event comes as the pause ends, so its start is reckoned backwards: ended at 5000 after
  // 3000 ms, it began at 2000. Capping the length at the current time keeps the start from going
  // below 0.
  const std::int64_t lasted = std::min(Bounded(event.Integer("lasted_ms").value_or(asked), kMaxMs), ms);
  const bool cut = event.Flag("cut_short").value_or(false);
  RunTotals& totals = run_->totals;
  ++totals.pauses;
  if (cut) ++totals.pausesCutShort;
  // The sum has a ceiling of its own, because many bounded pauses could still add up without
  // limit.
  totals.pausedMs = std::min(totals.pausedMs + lasted, kMaxMs * 1000);

  // Each pause is one of its own, also where it begins as the one before
  // ends: the pauses after two launches in a row touch, and the journal's
  // milliseconds, each rounded, may even make them overlap by one.
  run_->pauses.push_back(Pause{ms - lasted, lasted, asked, tick, cut});
}

// Samples fold into the last point until it stands for perPoint of them; the point keeps the time
// of its first. A figure that was not measured never replaces one that was.
void UseSeries::Add(const UsePoint& point) {
  const auto most = [](std::optional<std::int64_t>& kept, const std::optional<std::int64_t>& value) {
    if (value && (!kept || *value > *kept)) kept = value;
  };
  if (pending > 0 && pending < perPoint) {
    UsePoint& last = points.back();
    most(last.rssKib, point.rssKib);
    most(last.handles, point.handles);
    most(last.gdi, point.gdi);
    ++pending;
    return;
  }
  // Reached only when the last point is full, so merged points all stand for equally many samples.
  // Sample 481 turns 480 points into 240 of two samples each and then starts a new one; the next
  // merge comes at sample 961.
  if (points.size() == kMaxPoints) {
    std::vector<UsePoint> merged;
    for (std::size_t i = 0; i < points.size(); i += 2) {
      UsePoint p = points[i];
      if (i + 1 < points.size()) {
        most(p.rssKib, points[i + 1].rssKib);
        most(p.handles, points[i + 1].handles);
        most(p.gdi, points[i + 1].gdi);
      }
      merged.push_back(p);
    }
    points = std::move(merged);
    perPoint *= 2;
  }
  points.push_back(point);
  pending = 1;
}

// The member pointer picks the figure, as in &UsePeaks::gdi. Lives that never told it are passed
// over, and the result is empty if none did.
std::optional<std::int64_t> PeakOf(const ProgramRecord& program, std::optional<std::int64_t> UsePeaks::*figure) {
  std::optional<std::int64_t> peak;
  for (const Life& life : program.lives) {
    const auto& value = life.peaks.*figure;
    if (value && (!peak || *value > *peak)) peak = value;
  }
  return peak;
}

std::optional<std::int64_t> GrowthOf(const ProgramRecord& program, std::optional<std::int64_t> UsePeaks::*figure) {
  const Life* first = nullptr;
  const Life* last = nullptr;
  for (const Life& life : program.lives) {
    if (!(life.peaks.*figure)) continue;
    if (!first) first = &life;
    last = &life;
  }
  // With a single life there is nothing to compare, which is told apart from a growth of 0. Peaks
  // of 100, none and 140 give 40; a falling peak gives a negative number.
  if (!first || first == last) return std::nullopt;
  return *(last->peaks.*figure) - *(first->peaks.*figure);
}

const RunRecordBuilder::OpenLife* RunRecordBuilder::KnownLife(std::int64_t handle) const {
  // Open lives come first, because a reused handle may stand in both maps and the open one is the
  // newer. Stopped ones count too, as a program asked to close can still be sampled or hang.
  if (const auto it = open_.find(handle); it != open_.end()) return &it->second;
  if (const auto it = stopped_.find(handle); it != stopped_.end()) return &it->second;
  return nullptr;
}

// Each row is one launch's sample: its life's peaks and its program's series.
void RunRecordBuilder::Sample(const JournalEvent& event, std::int64_t ms) {
  const auto* rows = event.Rows("slots");
  if (!rows) return;
  ++run_->totals.samples;
  for (const auto& row : *rows) {
    // Rows without a handle, or whose handle belongs to no known life, are skipped; the event
    // still counts as one sample.
    if (row.size() <= kSampleHandle || !row[kSampleHandle]) continue;
    const OpenLife* open = KnownLife(*row[kSampleHandle]);
    if (!open) continue;
    // A row too short for the column, an empty cell and a negative number all read as not
    // measured, so they never pass for a figure of 0.
    const auto at = [&](SampleColumn column) {
      return row.size() > static_cast<std::size_t>(column) && row[column] && *row[column] >= 0 ? row[column]
                                                                                                 : std::nullopt;
    };
    Life& life = LifeOf(*open);
    UsePeaks& peaks = life.peaks;
    const auto most = [](std::optional<std::int64_t>& peak, const std::optional<std::int64_t>& value) {
      if (value && (!peak || *value > *peak)) peak = value;
    };
    most(peaks.rssKib, at(kSampleRssKib));
    most(peaks.pssKib, at(kSamplePssKib));
    most(peaks.privateKib, at(kSamplePrivateKib));
    most(peaks.cpuMs, at(kSampleCpuMs));
    most(peaks.threads, at(kSampleThreads));
    most(peaks.handles, at(kSampleHandles));
    most(peaks.gdi, at(kSampleGdi));
    most(peaks.user, at(kSampleUser));
    // All lives of a slot feed one series, so a program's use can be drawn across its relaunches.
    Program(open->slot, nullptr)->use.Add(UsePoint{ms, at(kSampleRssKib), at(kSampleHandles), at(kSampleGdi)});
  }
}

void RunRecordBuilder::Limit(const JournalEvent& event, std::int64_t ms, std::int64_t tick) {
  LimitPass pass;
  const std::int64_t handle = event.Integer("handle").value_or(0);
  const OpenLife* open = KnownLife(handle);
  // As in Exit(), the life's slot outranks the event's; the event's serves only when the handle is
  // unknown.
  pass.slot = open ? open->slot : SlotOf(event);
  ProgramRecord* program = Program(pass.slot, nullptr);
  if (program) pass.command = program->command;
  pass.ms = ms;
  pass.tick = tick;
  pass.pid = event.Integer("pid").value_or(open ? LifeOf(*open).pid : 0);
  if (const std::string* kind = event.Text("kind")) pass.kind = *kind;
  pass.value = event.Integer("value").value_or(0);
  pass.limit = event.Integer("limit").value_or(0);
  run_->limitsPassed.push_back(std::move(pass));
  ++run_->totals.limitsPassed;
  if (program) ++program->limitsPassed;
}

void RunRecordBuilder::HangFound(const JournalEvent& event, std::int64_t ms, std::int64_t tick) {
  Hang hang;
  hang.handle = event.Integer("handle").value_or(0);
  const OpenLife* open = KnownLife(hang.handle);
  hang.slot = open ? open->slot : SlotOf(event);
  ProgramRecord* program = Program(hang.slot, nullptr);
  if (program) hang.command = program->command;
  hang.ms = ms;
  hang.tick = tick;
  hang.pid = event.Integer("pid").value_or(open ? LifeOf(*open).pid : 0);
  hang.window = event.Integer("window").value_or(0);
  // A missing start of the silence is taken as the moment of discovery, and a later one is cut
  // back to it, so that the length cannot be negative.
  hang.sinceMs = std::clamp<std::int64_t>(event.Integer("since").value_or(ms), 0, ms);
  HangOver(hang.handle, ms, false);  // a second hang of one launch ends the first
  // The index of the entry about to be added; a pointer would not survive the vector's growth. The
  // older hang must be closed before this line, or HangOver() would find the new one instead.
  hungNow_[hang.handle] = run_->hangs.size();
  run_->hangs.push_back(std::move(hang));
  ++run_->totals.hangs;
  if (program) ++program->hangs;
}

// Does nothing when the launch has no lasting hang, so Exit() and EndLife() may both call it for
// the same end; the first call fixes the length.
void RunRecordBuilder::HangOver(std::int64_t handle, std::int64_t ms, bool answered) {
  const auto it = hungNow_.find(handle);
  if (it == hungNow_.end()) return;
  Hang& hang = run_->hangs[it->second];
  hang.lengthMs = std::max<std::int64_t>(0, ms - hang.sinceMs);
  hang.answered = answered;
  hungNow_.erase(it);
}
