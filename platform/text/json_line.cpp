#include "platform/text/json_line.h"

#include <cstdio>

#include "platform/text/cp1251.h"
#include "platform/text/utf8_text.h"

namespace {

// One byte of well-formed UTF-8, escaped where JSON asks for it.
void AppendEscaped(std::string& out, unsigned char c) {
  if (c == '"' || c == '\\') {
    out += '\\';
    out += static_cast<char>(c);
  } else if (c < 0x20 || c == 0x7F) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
    out += escaped;
  } else {
    out += static_cast<char>(c);
  }
}

}  // namespace

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  while (!utf8.empty()) {
    const std::size_t wellFormed = utf8_text::WellFormedPrefix(utf8);
    // The bytes of a multi-byte character are all above 0x7F, so handing them over one at a time
    // leaves them unchanged.
    for (const char c : utf8.substr(0, wellFormed)) AppendEscaped(out, static_cast<unsigned char>(c));
    utf8.remove_prefix(wellFormed);
    if (utf8.empty()) break;
    // A stray byte stands for the character of the same number.
    const auto c = static_cast<unsigned char>(utf8.front());
    // Only bytes from 0x80 up come here, since ASCII is always well formed, and such code points
    // take two bytes in UTF-8: 0xE9 becomes 0xC3 0xA9.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
    utf8.remove_prefix(1);
  }
  return out + "\"";
}

// Has to run before the value is appended, as it opens the field with its comma. The first field
// gets a comma too, so the body cannot directly follow an opening brace.
void JsonFields::Key(std::string_view key) {
  body_ += ',';
  body_ += JsonString(key);
  body_ += ':';
}

JsonFields& JsonFields::Number(std::string_view key, std::int64_t value) {
  Key(key);
  body_ += std::to_string(value);
  return *this;
}

JsonFields& JsonFields::Flag(std::string_view key, bool value) {
  Key(key);
  body_ += value ? "true" : "false";
  return *this;
}

JsonFields& JsonFields::Null(std::string_view key) {
  Key(key);
  body_ += "null";
  return *this;
}

JsonFields& JsonFields::Text(std::string_view key, const AnsiString& value) {
  return Utf8(key, cp1251::ToUtf8(value));
}

JsonFields& JsonFields::Utf8(std::string_view key, std::string_view value) {
  Key(key);
  body_ += JsonString(value);
  return *this;
}

JsonFields& JsonFields::Texts(std::string_view key, const std::vector<AnsiString>& values) {
  Key(key);
  body_ += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Commas stand only between elements, so an empty vector gives [].
    if (i > 0) body_ += ',';
    body_ += JsonString(cp1251::ToUtf8(values[i]));
  }
  body_ += ']';
  return *this;
}

JsonFields& JsonFields::NumberRows(std::string_view key,
                                   const std::vector<std::vector<std::optional<std::int64_t>>>& rows) {
  Key(key);
  body_ += '[';
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (r > 0) body_ += ',';
    body_ += '[';
    for (std::size_t i = 0; i < rows[r].size(); ++i) {
      if (i > 0) body_ += ',';
      body_ += rows[r][i] ? std::to_string(*rows[r][i]) : "null";
    }
    body_ += ']';
  }
  body_ += ']';
  return *this;
}

JsonFields& JsonFields::Numbers(std::string_view key, const std::vector<std::int64_t>& values) {
  Key(key);
  body_ += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) body_ += ',';
    body_ += std::to_string(values[i]);
  }
  body_ += ']';
  return *this;
}
