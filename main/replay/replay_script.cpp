#include "main/replay/replay_script.h"

#include <limits>
#include <set>

#include "main/reports/journal_reader.h"
#include "main/run/key_pool.h"
#include "main/run/run_parameters.h"
#include "platform/files/file_names.h"
#include "platform/text/cp1251.h"

namespace {

// The longest pause a replay takes from a journal, as the longest
// switching delay, and the farthest pointer step.
constexpr std::int64_t kLongestPauseMs = 25000;
constexpr std::int64_t kFarthestStep = 10000;

// The events the replay plays; the others are passed over.
const std::set<std::string> kUsed = {"start", "launch", "pause", "close", "kill", "key", "pointer", "end", "stop"};

class ScriptReader {
 public:
  ScriptReader(std::string shown, std::optional<int> onlySlot) : shown_(std::move(shown)) {
    script_.onlySlot = onlySlot;
  }

  void Event(const JournalEvent& event, std::int64_t line) {
    line_ = line;
    lastLine_ = line;
    if (ended_ || kUsed.count(event.Name()) == 0) return;
    if (!started_) {
      if (event.Name() != "start") Refuse("событие «" + event.Name() + "» до начала работы (start)");
      Start(event);
      return;
    }
    const std::int64_t tick = Tick(event);
    if (tick < tick_) {
      Refuse("такт " + std::to_string(tick) + " после такта " + std::to_string(tick_) +
             ": события не по порядку");
    }
    if (tick != tick_) lastLaunch_ = lastClose_ = 0;
    tick_ = tick;
    const std::string& name = event.Name();
    if (name == "end" || name == "stop") {
      script_.lastTick = tick;
      ended_ = true;
    } else if (name == "start") {
      Refuse("вторая работа (start), а первая не закончена");
    } else if (name == "launch") {
      Launch(event, tick);
    } else if (name == "pause") {
      Pause(event, tick);
    } else if (name == "close") {
      Close(event, tick);
    } else if (name == "kill") {
      Kill(event);
    } else if (name == "key") {
      Key(event, tick);
    } else if (name == "pointer") {
      Pointer(event, tick);
    }
  }

  void BadLine(std::int64_t line, const std::string& why) {
    line_ = line;
    Refuse("не событие журнала: " + why);
  }

  ReplayScript Finish(std::int64_t lines) {
    if (!started_) {
      throw ReplayRefused("журнал «" + shown_ + "»: в нем нет работы (нет события start)" +
                          (lines == 0 ? ": он пуст" : ""));
    }
    if (!ended_) {
      line_ = lastLine_;
      Refuse("работа не закончена: нет события end или stop (журнал оборван?)");
    }
    if (script_.onlySlot && !onlyLaunched_) {
      throw ReplayRefused("журнал «" + shown_ + "»: программа " + std::to_string(*script_.onlySlot) +
                          " в нем ни разу не запущена");
    }
    return std::move(script_);
  }

 private:
  [[noreturn]] void Refuse(const std::string& why) const {
    throw ReplayRefused("журнал «" + shown_ + "», строка " + std::to_string(line_) + ": " + why);
  }

  std::int64_t Number(const JournalEvent& event, const char* field, std::int64_t low, std::int64_t high) const {
    const auto value = event.Integer(field);
    if (!value) Refuse("у события «" + event.Name() + "» нет числа «" + field + "»");
    if (*value < low || *value > high) {
      Refuse("«" + std::string(field) + "» события «" + event.Name() + "» бывает от " + std::to_string(low) +
             " до " + std::to_string(high) + ", не " + std::to_string(*value));
    }
    return *value;
  }

  std::int64_t Tick(const JournalEvent& event) const {
    return Number(event, "tick", 0, std::numeric_limits<std::int32_t>::max());
  }

  // The ticks where the run acts begin at 1.
  std::int64_t ActingTick(const JournalEvent& event, std::int64_t tick) const {
    if (tick < 1) Refuse("событие «" + event.Name() + "» в такте 0: такты работы начинаются с 1");
    return tick;
  }

  int Slot(const JournalEvent& event) const {
    return static_cast<int>(Number(event, "slot", 1, static_cast<std::int64_t>(script_.programs.size())));
  }

  bool Kept(int slot) const { return !script_.onlySlot || *script_.onlySlot == slot; }

  void Start(const JournalEvent& event) {
    started_ = true;
    tick_ = Tick(event);
    const auto* commands = event.Texts("commands");
    if (!commands || commands->empty()) Refuse("у события «start» нет списка программ «commands»");
    if (commands->size() > static_cast<std::size_t>(kSlotCount)) {
      Refuse("в «commands» " + std::to_string(commands->size()) + " программ, а бывает не больше " +
             std::to_string(kSlotCount));
    }
    for (const std::string& command : *commands) {
      const std::string program = "команда программы " + std::to_string(script_.programs.size() + 1);
      const auto ansi = cp1251::FromUtf8Exactly(command);
      if (!ansi) Refuse(program + " «" + command + "» не годится для запуска: ее нет в кодовой странице 1251");
      if (ansi->empty()) Refuse(program + " пуста");
      if (ansi->find_first_of("\r\n") != AnsiString::npos) Refuse(program + " не в одну строку");
      script_.programs.push_back(ReplayProgram{*ansi, CommandFileName(*ansi)});
    }
    imageKnown_.assign(script_.programs.size() + 1, false);
    if (event.Find("delay")) {
      script_.delaySeconds = static_cast<int>(Number(event, "delay", 0, kLongestSwitchDelay));
    }
    if (const std::string* minutes = event.Text("minutes")) script_.minutes = cp1251::FromUtf8(*minutes);
    if (const auto seed = event.Integer("seed"); seed && *seed >= 0 && *seed <= 0xFFFFFFFFLL) {
      script_.seed = static_cast<std::uint32_t>(*seed);
    }
    if (script_.onlySlot && *script_.onlySlot > static_cast<int>(script_.programs.size())) {
      Refuse("в работе журнала нет программы " + std::to_string(*script_.onlySlot) + " (программ: " +
             std::to_string(script_.programs.size()) + ")");
    }
  }

  void Launch(const JournalEvent& event, std::int64_t tick) {
    ActingTick(event, tick);
    const int slot = Slot(event);
    lastLaunch_ = slot;
    if (!Kept(slot)) return;
    if (const auto result = event.Integer("result")) onlyLaunches_.insert(*result);
    onlyLaunched_ = true;
    script_.ticks[tick].launches.push_back(slot);
  }

  // A pause belongs to the launch before it in its tick.
  void Pause(const JournalEvent& event, std::int64_t tick) {
    ActingTick(event, tick);
    const auto asked = static_cast<std::uint32_t>(Number(event, "asked_ms", 0, kLongestPauseMs));
    if (lastLaunch_ == 0 || !Kept(lastLaunch_)) return;
    script_.ticks[tick].pausesMs[lastLaunch_] = asked;
  }

  // A close request to a slot ends its life; one to none (after the run)
  // is not the tick's.
  void Close(const JournalEvent& event, std::int64_t tick) {
    if (event.IsNull("slot")) return;
    ActingTick(event, tick);
    const int slot = Slot(event);
    lastClose_ = slot;
    if (!Kept(slot)) return;
    script_.ticks[tick].stops.push_back(slot);
    script_.stopTicks[slot].push_back(tick);
  }

  // The kill that follows a slot's close request in its tick is by the
  // slot's image name.
  void Kill(const JournalEvent& event) {
    const std::string* image = event.Text("image");
    if (!image) Refuse("у события «kill» нет имени «image»");
    if (lastClose_ == 0 || imageKnown_[static_cast<std::size_t>(lastClose_)]) return;
    imageKnown_[static_cast<std::size_t>(lastClose_)] = true;
    script_.programs[static_cast<std::size_t>(lastClose_ - 1)].image = cp1251::FromUtf8(*image);
    lastClose_ = 0;
  }

  void Key(const JournalEvent& event, std::int64_t tick) {
    ActingTick(event, tick);
    KeyChoice key;
    if (event.Find("vk")) {
      key.key = static_cast<std::uint8_t>(Number(event, "vk", 0, 0xFF));
    } else if (const std::string* name = event.Text("name")) {
      const auto code = KeyCodeOfName(*name);
      if (!code) Refuse("у события «key» имя клавиши «" + *name + "», какого не бывает");
      key.key = *code;
    } else {
      Refuse("у события «key» нет клавиши: ни «vk», ни «name»");
    }
    if (const JournalValue* withheld = event.Find("withheld")) {
      key.withheld = withheld->kind == JournalValue::Kind::Text && !withheld->text.empty() ? withheld->text
                                                                                          : "journal";
    }
    if (script_.onlySlot) {
      const auto handle = event.Integer("handle");
      if (!key.withheld.empty() || !handle || onlyLaunches_.count(*handle) == 0) return;
    }
    script_.ticks[tick].keys.push_back(std::move(key));
  }

  void Pointer(const JournalEvent& event, std::int64_t tick) {
    ActingTick(event, tick);
    const auto dx = static_cast<std::int32_t>(Number(event, "dx", -kFarthestStep, kFarthestStep));
    const auto dy = static_cast<std::int32_t>(Number(event, "dy", -kFarthestStep, kFarthestStep));
    if (script_.onlySlot && !onlyLaunched_) return;  // the pointer's steps while the slot lives
    script_.ticks[tick].pointerSteps.push_back(PointerStep{dx, dy});
  }

  std::string shown_;
  ReplayScript script_;
  std::int64_t line_ = 0;
  std::int64_t lastLine_ = 0;
  bool started_ = false;
  bool ended_ = false;
  std::int64_t tick_ = 0;
  int lastLaunch_ = 0;  // the slot launched last in this tick
  int lastClose_ = 0;   // the slot asked to close last in this tick, whose kill is to come
  std::vector<bool> imageKnown_;
  std::set<std::int64_t> onlyLaunches_;  // the launches of the slot kept alone
  bool onlyLaunched_ = false;
};

template <class Feed>
ReplayScript Read(const std::string& shown, std::optional<int> onlySlot, const Feed& feed) {
  ScriptReader script(shown, onlySlot);
  JournalReader* current = nullptr;
  JournalReader reader([&](const JournalEvent& event) { script.Event(event, current->Lines()); },
                       [&](std::int64_t line, const std::string& why) { script.BadLine(line, why); });
  current = &reader;
  feed(reader);
  return script.Finish(reader.Lines());
}

}  // namespace

AnsiString CommandFileName(const AnsiString& command) {
  const std::size_t slash = command.find_last_of("/\\");
  return slash == AnsiString::npos ? command : command.substr(slash + 1);
}

const ReplayTick* ReplayScript::At(std::int64_t tick) const {
  const auto it = ticks.find(tick);
  return it == ticks.end() ? nullptr : &it->second;
}

std::optional<std::int64_t> ReplayScript::NextStop(int slot, std::int64_t after) const {
  const auto it = stopTicks.find(slot);
  if (it == stopTicks.end()) return std::nullopt;
  for (const std::int64_t tick : it->second) {
    if (tick > after) return tick;
  }
  return std::nullopt;
}

ReplayScript ReadReplayScript(const std::filesystem::path& path, const std::string& shown,
                              std::optional<int> onlySlot) {
  return Read(shown, onlySlot, [&](JournalReader& reader) {
    if (const std::string failure = ReadJournalFile(path, reader); !failure.empty()) {
      throw ReplayRefused("журнал «" + shown + "» не прочитан: " + failure);
    }
  });
}

ReplayScript ReplayScriptOfText(std::string_view bytes, const std::string& shown, std::optional<int> onlySlot) {
  return Read(shown, onlySlot, [&](JournalReader& reader) {
    reader.Feed(bytes);
    reader.Finish();
  });
}
