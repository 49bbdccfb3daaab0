#pragma once
// JSON for lines of JSON Lines: the fields of one object, in the order they
// are added, and texts as JSON strings.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/ansi_string.h"

// The fields of one event, in the order they are added.
class JsonFields {
 public:
  JsonFields& Number(std::string_view key, std::int64_t value);
  JsonFields& Flag(std::string_view key, bool value);
  JsonFields& Null(std::string_view key);
  // A text of the system, in code page 1251; written in UTF-8.
  JsonFields& Text(std::string_view key, const AnsiString& value);
  // A text already in UTF-8, such as a file name from the command line.
  JsonFields& Utf8(std::string_view key, std::string_view value);
  JsonFields& Numbers(std::string_view key, const std::vector<std::int64_t>& values);
  // Rows of numbers, each an array of its own; an empty value is null.
  JsonFields& NumberRows(std::string_view key, const std::vector<std::vector<std::optional<std::int64_t>>>& rows);
  // Texts of the system, in code page 1251; written in UTF-8.
  JsonFields& Texts(std::string_view key, const std::vector<AnsiString>& values);

  const std::string& Body() const { return body_; }

 private:
  void Key(std::string_view key);
  std::string body_;  // ,"key":value for each field
};

// A text as a JSON string, quotes included. Invalid UTF-8 is taken byte by
// byte as code page 1252-like Latin-1, so that any bytes make valid JSON.
std::string JsonString(std::string_view utf8);
