#pragma once
// The journal read back: each line of JSON Lines is one event, an object
// with its "event" name, its "ms" and "tick", and fields of numbers, flags,
// texts, nulls and arrays of these. Whatever the bytes, reading never fails
// as a whole: a line that is no event is told to the caller with its number
// and reason, and the next line is read.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One field's value. An integer beyond 64 bits, a fraction or an object
// nested in an event is kept as Other: no field of the journal is one. An
// array of arrays of integers and nulls is kept as rows (the "sample"
// event's); anything nested deeper is not.
struct JournalValue {
  enum class Kind { Null, Flag, Integer, Text, Array, Other };
  Kind kind = Kind::Null;
  bool flag = false;
  std::int64_t integer = 0;
  std::string text;  // UTF-8
  // An array: its integers when it holds integers only, its texts when it
  // holds texts only; mixed is set when it holds anything else.
  std::vector<std::int64_t> integers;
  std::vector<std::string> texts;
  std::vector<std::vector<std::optional<std::int64_t>>> rows;
  bool mixed = false;
};

class JournalEvent {
 public:
  using Field = std::pair<std::string, JournalValue>;

  const std::string& Name() const { return name_; }
  // The fields in the order of the line, "event", "ms" and "tick" among them.
  const std::vector<Field>& Fields() const { return fields_; }

  const JournalValue* Find(std::string_view key) const;
  std::optional<std::int64_t> Integer(std::string_view key) const;
  std::optional<bool> Flag(std::string_view key) const;
  const std::string* Text(std::string_view key) const;
  bool IsNull(std::string_view key) const;
  // An array of integers only, or of texts only; an empty array is either.
  const std::vector<std::int64_t>* Integers(std::string_view key) const;
  const std::vector<std::string>* Texts(std::string_view key) const;
  // An array of arrays of integers and nulls only; an empty array is one too.
  const std::vector<std::vector<std::optional<std::int64_t>>>* Rows(std::string_view key) const;

 private:
  friend class JournalLineParser;
  std::string name_;
  std::vector<Field> fields_;
};

// One line, without its line end, as an event; nothing, with the reason in
// why, when it is no JSON object with a text "event".
std::optional<JournalEvent> ParseJournalLine(std::string_view line, std::string& why);

// Reads a journal from bytes given in pieces of any size, as a file or a
// pipe delivers them, and calls back for each event and each bad line. Only
// the line under way is kept, and no more than kMaxLine bytes of it.
class JournalReader {
 public:
  static constexpr std::size_t kMaxLine = 1 << 20;
  using OnEvent = std::function<void(const JournalEvent&)>;
  using OnBadLine = std::function<void(std::int64_t lineNumber, const std::string& why)>;

  JournalReader(OnEvent onEvent, OnBadLine onBadLine)
      : onEvent_(std::move(onEvent)), onBadLine_(std::move(onBadLine)) {}

  void Feed(std::string_view bytes);
  // The journal is over: a last line without its line end is read too.
  void Finish();
  std::int64_t Lines() const { return lineNumber_; }

 private:
  void Line(std::string_view line);

  OnEvent onEvent_;
  OnBadLine onBadLine_;
  std::string pending_;    // the start of the line under way
  bool overlong_ = false;  // the line under way is past kMaxLine
  std::int64_t lineNumber_ = 0;
};

// Feeds the reader with a file's bytes, a piece at a time, and finishes it.
// The reason, in UTF-8, when the file cannot be opened (the system's
// message) or read; empty when it was read whole.
std::string ReadJournalFile(const std::filesystem::path& path, JournalReader& reader);
