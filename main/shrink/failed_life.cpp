#include "main/shrink/failed_life.h"

#include <map>

#include "platform/text/json_line.h"

namespace {

constexpr std::int64_t kTickMs = 200;

std::string ValueJson(const JournalValue& v) {
  switch (v.kind) {
    case JournalValue::Kind::Null:
    case JournalValue::Kind::Other:
      return "null";
    case JournalValue::Kind::Flag:
      return v.flag ? "true" : "false";
    case JournalValue::Kind::Integer:
      return std::to_string(v.integer);
    case JournalValue::Kind::Text:
      return JsonString(v.text);
    case JournalValue::Kind::Array:
      break;
  }
  std::string out = "[";
  const auto comma = [&out] {
    if (out.size() > 1) out += ',';
  };
  if (!v.texts.empty()) {
    for (const auto& t : v.texts) comma(), out += JsonString(t);
  } else if (!v.rows.empty()) {
    for (const auto& row : v.rows) {
      comma();
      std::string r = "[";
      for (const auto& cell : row) r += (r.size() > 1 ? "," : "") + (cell ? std::to_string(*cell) : "null");
      out += r + "]";
    }
  } else {
    for (const auto n : v.integers) comma(), out += std::to_string(n);
  }
  return out + "]";
}

// What reading found, in the journal's order.
struct Read {
  std::vector<JournalEvent> events;
  std::vector<std::int64_t> lineOf;  // each event's line number
  std::optional<std::pair<std::int64_t, std::string>> badLine;
};

bool IsUsed(const std::string& name) {
  return name == "key" || name == "pointer" || name == "launch" || name == "pause" || name == "close" ||
         name == "end" || name == "stop";
}

FailedLife LifeOf(const Read& read, const std::string& shown, std::optional<std::size_t> wanted) {
  const auto refused = [&shown](const std::string& why) { return ShrinkRefused("журнал «" + shown + "»: " + why); };
  const auto refusedAt = [&shown](std::int64_t line, const std::string& why) {
    return ShrinkRefused("журнал «" + shown + "», строка " + std::to_string(line) + ": " + why);
  };
  if (read.badLine) throw refusedAt(read.badLine->first, read.badLine->second);
  std::optional<std::size_t> start;
  bool over = false;
  std::int64_t lastTick = 0;
  std::vector<std::size_t> failures;
  for (std::size_t i = 0; i < read.events.size(); ++i) {
    const JournalEvent& e = read.events[i];
    if (e.Name() == "start") {
      if (start) break;  // a second run's start: the journal's first run is the one
      start = i;
      continue;
    }
    if (!start || over) continue;
    const auto tick = e.Integer("tick");
    if (IsUsed(e.Name())) {
      if (!tick) throw refusedAt(read.lineOf[i], "у события «" + e.Name() + "» нет такта");
      if (*tick < lastTick) {
        throw refusedAt(read.lineOf[i], "такт " + std::to_string(*tick) + " события «" + e.Name() +
                                            "» раньше такта " + std::to_string(lastTick) + " события до него");
      }
      lastTick = *tick;
    }
    if (e.Name() == "end" || e.Name() == "stop") over = true;
    const bool crash = e.Name() == "exit" && e.Flag("crash").value_or(false);
    if ((crash || e.Name() == "hang") && e.Integer("slot") && e.Integer("handle") && tick) failures.push_back(i);
  }
  if (!start) throw refused("в нем нет работы (нет события «start»)");
  if (!over) throw refused("он оборван: у работы нет конца (нет события «end» или «stop»)");
  if (failures.empty()) throw refused("в нем нет сбоя: ни аварийного завершения, ни зависания");
  const std::size_t number = wanted.value_or(1);
  if (number < 1 || number > failures.size()) {
    throw refused("сбоя №" + std::to_string(number) + " в нем нет: сбоев в нем " + std::to_string(failures.size()));
  }

  FailedLife life;
  life.failureNumber = number;
  life.failures = failures.size();
  const JournalEvent& failure = read.events[failures[number - 1]];
  life.slot = static_cast<int>(*failure.Integer("slot"));
  life.handle = *failure.Integer("handle");
  life.failureTick = *failure.Integer("tick");
  if (failure.Name() == "hang") {
    life.kind.what = FailureKind::What::Hang;
  } else {
    life.kind.signal = failure.Integer("signal");
    if (!life.kind.signal) life.kind.code = failure.Integer("code");
  }
  life.start = read.events[*start];
  life.failure = failure;
  life.hangAfterMs = life.start.Integer("hang_after_ms").value_or(0);

  // The launch of that life, and what came in it up to the failure.
  std::optional<std::size_t> launch;
  for (std::size_t i = *start; i < failures[number - 1]; ++i) {
    const JournalEvent& e = read.events[i];
    if (e.Name() == "launch" && e.Integer("slot") == life.slot && e.Integer("result") == life.handle) launch = i;
  }
  if (!launch) throw refused("у сбоя №" + std::to_string(number) + " нет запуска его жизни");
  life.launch = read.events[*launch];
  const std::int64_t launchTick = life.launch.Integer("tick").value_or(0);
  for (std::size_t i = *launch + 1; i <= failures[number - 1]; ++i) {
    const JournalEvent& e = read.events[i];
    const std::int64_t tick = e.Integer("tick").value_or(0);
    if (e.Name() == "pause" && !life.pause && life.steps.empty() && tick == launchTick) life.pause = e;
    if (e.Name() == "key" && e.Integer("handle") == life.handle && !e.Find("withheld")) {
      const std::string* name = e.Text("name");
      life.steps.push_back({tick, true, name ? *name : "?", e});
    }
    if (e.Name() == "pointer") life.steps.push_back({tick, false, {}, e});
  }
  if (life.steps.empty()) throw refused("в жизни сбоя №" + std::to_string(number) + " не было ни клавиш, ни движений указателя");
  return life;
}

}  // namespace

std::string FailureText(const FailureKind& kind) {
  if (kind.what == FailureKind::What::Hang) return "зависание";
  if (kind.signal) return "сигнал " + std::to_string(*kind.signal);
  return "код выхода " + std::to_string(kind.code.value_or(0));
}

std::size_t FailedLife::Keys() const {
  std::size_t keys = 0;
  for (const auto& s : steps) keys += s.key ? 1 : 0;
  return keys;
}

namespace {

// The events of a journal and the first line that is none, as the feed
// gives the reader its text.
template <class Feed>
Read ReadEvents(Feed feed) {
  Read read;
  JournalReader reader(
      [&read, &reader](const JournalEvent& e) {
        read.events.push_back(e);
        read.lineOf.push_back(reader.Lines());
      },
      [&read](std::int64_t line, const std::string& why) {
        if (!read.badLine) read.badLine = {line, why};
      });
  feed(reader);
  return read;
}

}  // namespace

FailedLife FailedLifeOfText(std::string_view bytes, const std::string& shown, std::optional<std::size_t> failureNumber) {
  const Read read = ReadEvents([&](JournalReader& reader) {
    reader.Feed(bytes);
    reader.Finish();
  });
  return LifeOf(read, shown, failureNumber);
}

FailedLife ReadFailedLife(const std::filesystem::path& path, const std::string& shown,
                          std::optional<std::size_t> failureNumber) {
  std::string problem;
  const Read read = ReadEvents([&](JournalReader& reader) { problem = ReadJournalFile(path, reader); });
  if (!problem.empty()) throw ShrinkRefused("журнал «" + shown + "»: " + problem);
  return LifeOf(read, shown, failureNumber);
}

std::string EventLine(const JournalEvent& event, std::int64_t tick) {
  std::string out = "{\"ms\":" + std::to_string(tick * kTickMs) + ",\"tick\":" + std::to_string(tick);
  for (const auto& [key, value] : event.Fields()) {
    if (key == "ms" || key == "tick") continue;
    out += "," + JsonString(key) + ":" + ValueJson(value);
  }
  return out + "}";
}
