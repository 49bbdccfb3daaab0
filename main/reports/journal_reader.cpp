#include "main/reports/journal_reader.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/errors/system_error.h"

namespace {

// An event holds no more fields than this, an array no more items: what is
// past them is left out, so that a line's size bounds what it costs.
constexpr std::size_t kMaxFields = 256;
constexpr std::size_t kMaxItems = 4096;
// A row of an array of rows holds no more items than this.
constexpr std::size_t kMaxRowItems = 64;

bool Blank(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

}  // namespace

// Reads one line through the parser's events, keeping the top object's
// fields, the scalars of arrays directly inside it and the integers and
// nulls of arrays inside those; anything deeper is passed over.
class JournalLineParser {
 public:
  using json = nlohmann::json;

  bool Parse(std::string_view line) {
    return json::sax_parse(line.data(), line.data() + line.size(), this, nlohmann::detail::input_format_t::json, true,
                           false);
  }

  bool null() { return Scalar(JournalValue{}); }
  bool boolean(bool value) {
    JournalValue v;
    v.kind = JournalValue::Kind::Flag;
    v.flag = value;
    return Scalar(std::move(v));
  }
  bool number_integer(json::number_integer_t value) {
    JournalValue v;
    v.kind = JournalValue::Kind::Integer;
    v.integer = value;
    return Scalar(std::move(v));
  }
  bool number_unsigned(json::number_unsigned_t value) {
    if (value > static_cast<json::number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) return Other();
    return number_integer(static_cast<std::int64_t>(value));
  }
  bool number_float(json::number_float_t, const json::string_t&) { return Other(); }
  bool string(json::string_t& value) {
    JournalValue v;
    v.kind = JournalValue::Kind::Text;
    v.text = std::move(value);
    return Scalar(std::move(v));
  }
  bool binary(json::binary_t&) { return Other(); }

  bool start_object(std::size_t) {
    if (depth_ > 0) Nested();
    if (depth_ == 3 && row_) value_.mixed = true;
    ++depth_;
    return true;
  }
  bool key(json::string_t& name) {
    if (depth_ == 1) key_ = std::move(name);
    return true;
  }
  bool end_object() {
    --depth_;
    if (depth_ == 1) Store(std::move(value_));
    return true;
  }
  bool start_array(std::size_t) {
    if (depth_ == 0) return false;  // no object: the line is refused
    if (depth_ == 1) {
      value_ = JournalValue{};
      value_.kind = JournalValue::Kind::Array;
      array_ = true;
    } else if (depth_ == 2 && array_) {
      // A row of an array of rows.
      if (!value_.integers.empty() || !value_.texts.empty()) value_.mixed = true;
      row_ = value_.rows.size() < kMaxItems;
      if (row_) value_.rows.emplace_back();
    } else {
      if (depth_ == 3 && row_) value_.mixed = true;
      Nested();
    }
    ++depth_;
    return true;
  }
  bool end_array() {
    --depth_;
    if (depth_ == 2) row_ = false;
    if (depth_ == 1) Store(std::move(value_));
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
    errorAt_ = position;
    return false;
  }

  std::size_t ErrorAt() const { return errorAt_; }
  // The event, named by its "event" text; an empty name where it has none.
  JournalEvent Event() && {
    if (const std::string* name = event_.Text("event")) event_.name_ = *name;
    return std::move(event_);
  }

 private:
  // A value directly in the object, or an item of an array directly in it.
  bool Scalar(JournalValue value) {
    if (depth_ == 0) return false;
    if (depth_ == 1) {
      Store(std::move(value));
    } else if (depth_ == 2 && array_) {
      Item(std::move(value));
    } else if (depth_ == 3 && row_) {
      RowItem(value);
    }
    return true;
  }
  void RowItem(const JournalValue& item) {
    auto& row = value_.rows.back();
    if (item.kind == JournalValue::Kind::Integer) {
      if (row.size() < kMaxRowItems) row.push_back(item.integer);
    } else if (item.kind == JournalValue::Kind::Null) {
      if (row.size() < kMaxRowItems) row.push_back(std::nullopt);
    } else {
      value_.mixed = true;
    }
  }
  bool Other() {
    JournalValue v;
    v.kind = JournalValue::Kind::Other;
    return Scalar(std::move(v));
  }
  // An object or array inside the object's value: kept as Other.
  void Nested() {
    if (depth_ == 1) {
      value_ = JournalValue{};
      value_.kind = JournalValue::Kind::Other;
      array_ = false;
    } else if (depth_ == 2 && array_) {
      value_.mixed = true;
    }
  }
  void Item(JournalValue item) {
    if (!value_.rows.empty()) {
      value_.mixed = true;
    } else if (item.kind == JournalValue::Kind::Integer && value_.texts.empty()) {
      if (value_.integers.size() < kMaxItems) value_.integers.push_back(item.integer);
    } else if (item.kind == JournalValue::Kind::Text && value_.integers.empty()) {
      if (value_.texts.size() < kMaxItems) value_.texts.push_back(std::move(item.text));
    } else {
      value_.mixed = true;
    }
  }
  void Store(JournalValue value) {
    auto& fields = event_.fields_;
    auto same = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == key_; });
    if (same != fields.end()) {
      same->second = std::move(value);
    } else if (fields.size() < kMaxFields) {
      fields.emplace_back(std::move(key_), std::move(value));
    }
    key_.clear();
  }

  JournalEvent event_;
  std::string key_;
  JournalValue value_;  // the array or object under way
  bool array_ = false;  // value_ is an array whose items are kept
  bool row_ = false;    // a row of value_ is under way, and kept
  int depth_ = 0;
  std::size_t errorAt_ = 0;
};

std::optional<JournalEvent> ParseJournalLine(std::string_view line, std::string& why) {
  JournalLineParser parser;
  if (!parser.Parse(line)) {
    why = parser.ErrorAt() > 0 ? "не JSON (байт " + std::to_string(parser.ErrorAt()) + ")" : "не объект JSON";
    return std::nullopt;
  }
  JournalEvent event = std::move(parser).Event();
  if (event.Name().empty()) {
    why = "нет имени события";
    return std::nullopt;
  }
  return event;
}

const JournalValue* JournalEvent::Find(std::string_view key) const {
  for (const auto& [name, value] : fields_) {
    if (name == key) return &value;
  }
  return nullptr;
}

std::optional<std::int64_t> JournalEvent::Integer(std::string_view key) const {
  const JournalValue* v = Find(key);
  if (!v || v->kind != JournalValue::Kind::Integer) return std::nullopt;
  return v->integer;
}

std::optional<bool> JournalEvent::Flag(std::string_view key) const {
  const JournalValue* v = Find(key);
  if (!v || v->kind != JournalValue::Kind::Flag) return std::nullopt;
  return v->flag;
}

const std::string* JournalEvent::Text(std::string_view key) const {
  const JournalValue* v = Find(key);
  return v && v->kind == JournalValue::Kind::Text ? &v->text : nullptr;
}

bool JournalEvent::IsNull(std::string_view key) const {
  const JournalValue* v = Find(key);
  return v && v->kind == JournalValue::Kind::Null;
}

const std::vector<std::int64_t>* JournalEvent::Integers(std::string_view key) const {
  const JournalValue* v = Find(key);
  if (!v || v->kind != JournalValue::Kind::Array || v->mixed || !v->texts.empty() || !v->rows.empty()) return nullptr;
  return &v->integers;
}

const std::vector<std::vector<std::optional<std::int64_t>>>* JournalEvent::Rows(std::string_view key) const {
  const JournalValue* v = Find(key);
  if (!v || v->kind != JournalValue::Kind::Array || v->mixed || !v->texts.empty() || !v->integers.empty()) {
    return nullptr;
  }
  return &v->rows;
}

const std::vector<std::string>* JournalEvent::Texts(std::string_view key) const {
  const JournalValue* v = Find(key);
  if (!v || v->kind != JournalValue::Kind::Array || v->mixed || !v->integers.empty() || !v->rows.empty()) {
    return nullptr;
  }
  return &v->texts;
}

void JournalReader::Feed(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, end);
    if (!overlong_ && pending_.size() + piece.size() > kMaxLine) {
      overlong_ = true;
      pending_.clear();
      pending_.shrink_to_fit();
    }
    if (end == std::string_view::npos) {
      if (!overlong_) pending_.append(piece);
      return;
    }
    if (overlong_) {
      ++lineNumber_;
      overlong_ = false;
      if (onBadLine_) onBadLine_(lineNumber_, "строка длиннее " + std::to_string(kMaxLine) + " байт");
    } else if (pending_.empty()) {
      Line(piece);
    } else {
      pending_.append(piece);
      Line(pending_);
      pending_.clear();
    }
    bytes.remove_prefix(end + 1);
  }
}

void JournalReader::Finish() {
  if (overlong_ || !pending_.empty()) Feed("\n");
}

void JournalReader::Line(std::string_view line) {
  ++lineNumber_;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (Blank(line)) return;
  std::string why;
  if (auto event = ParseJournalLine(line, why)) {
    if (onEvent_) onEvent_(*event);
  } else if (onBadLine_) {
    onBadLine_(lineNumber_, why);
  }
}

std::string ReadJournalFile(const std::filesystem::path& path, JournalReader& reader) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return LastErrnoError().message();
  std::string buffer(1 << 16, '\0');
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    reader.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
  }
  reader.Finish();
  return in.bad() ? "ошибка чтения" : "";
}
