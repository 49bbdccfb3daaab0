#include "platform/text/cp1251.h"

#include <array>

#include "platform/text/utf8_text.h"

namespace cp1251 {
namespace {

// Code points of the bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F.
constexpr std::array<char16_t, 64> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

constexpr std::array<unsigned char, 256> MakeUpperTable() {
  std::array<unsigned char, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = static_cast<unsigned char>(b);
  for (int b = 'a'; b <= 'z'; ++b) table[b] = static_cast<unsigned char>(b - 0x20);
  // The bytes 0xE0 to 0xFF are small Cyrillic letters, each 0x20 above its capital: 0xE0 becomes
  // 0xC0. The letters below 0xC0 have no fixed distance to their capitals, so they need the list
  // of pairs.
  for (int b = 0xE0; b <= 0xFF; ++b) table[b] = static_cast<unsigned char>(b - 0x20);
  // The lower-case letters of the high half and their capitals.
  constexpr std::pair<int, int> pairs[] = {
      {0x90, 0x80}, {0x83, 0x81}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9D, 0x8D},
      {0x9E, 0x8E}, {0x9F, 0x8F}, {0xA2, 0xA1}, {0xBC, 0xA3}, {0xB4, 0xA5},
      {0xB8, 0xA8}, {0xBA, 0xAA}, {0xBF, 0xAF}, {0xB3, 0xB2}, {0xBE, 0xBD},
  };
  for (auto [lower, upper] : pairs) table[lower] = static_cast<unsigned char>(upper);
  return table;
}

constexpr auto kUpper = MakeUpperTable();

// The code page's byte of a code point, or nothing outside the code page.
std::optional<unsigned char> ByteOf(char32_t code) {
  if (code < 0x80) return static_cast<unsigned char>(code);
  if (code >= 0x0410 && code <= 0x044F) return static_cast<unsigned char>(0xC0 + (code - 0x0410));
  // Searches the table from value to position: U+20AC stands at index 8, so its byte is 0x88.
  for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
    if (kHighHalf[i] == code) return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

// Writes at most three bytes, which is enough because every code point that ToUnicode returns lies
// below U+10000. U+0416 becomes 0xD0 0x96.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

char32_t ToUnicode(unsigned char byte) {
  if (byte < 0x80) return byte;
  if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
  return kHighHalf[byte - 0x80];
}

unsigned char FromUnicode(char32_t code) { return ByteOf(code).value_or('?'); }

unsigned char UpperCase(unsigned char byte) { return kUpper[byte]; }

std::string ToUtf8(std::string_view ansi) {
  std::string out;
  // Two bytes for each character suit Cyrillic text; signs such as U+2116 take three, and the
  // string then grows by itself.
  out.reserve(ansi.size() * 2);
  for (char c : ansi) AppendUtf8(out, ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

// A byte that begins no well-formed character becomes '?' on its own.
AnsiString FromUtf8(std::string_view utf8) {
  AnsiString out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    // Each round converts the well-formed run at the front and then replaces a single bad byte, so
    // decoding resumes right after that byte and the loop always moves on. The bytes 41 FF 42 give
    // "A?B".
    std::string_view wellFormed = utf8.substr(0, utf8_text::WellFormedPrefix(utf8));
    utf8.remove_prefix(wellFormed.size());
    while (!wellFormed.empty()) out += static_cast<char>(FromUnicode(utf8_text::TakeCharacter(wellFormed)));
    if (utf8.empty()) break;
    out += '?';
    utf8.remove_prefix(1);
  }
  return out;
}

std::optional<AnsiString> FromUtf8Exactly(std::string_view utf8) {
  // The whole text is checked first because TakeCharacter decodes without checks and may be given
  // well-formed input only.
  if (utf8_text::WellFormedPrefix(utf8) != utf8.size()) return std::nullopt;
  AnsiString out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    const auto byte = ByteOf(utf8_text::TakeCharacter(utf8));
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
  }
  return out;
}

bool InCodePage(char32_t code) { return ByteOf(code).has_value(); }

std::wstring ToWide(std::string_view ansi) {
  std::wstring out;
  out.reserve(ansi.size());
  for (char c : ansi) out += static_cast<wchar_t>(ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

AnsiString FromWide(std::wstring_view wide) {
  AnsiString out;
  out.reserve(wide.size());
  for (wchar_t c : wide) out += static_cast<char>(FromUnicode(static_cast<char32_t>(c)));
  return out;
}

std::optional<AnsiString> FromWideExactly(std::wstring_view wide) {
  AnsiString out;
  out.reserve(wide.size());
  for (wchar_t c : wide) {
    const auto byte = ByteOf(static_cast<char32_t>(c));
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
  }
  return out;
}

}  // namespace cp1251

AnsiString AnsiUpperCaseFileName(std::string_view text) {
  AnsiString out(text);
  for (char& c : out) c = static_cast<char>(cp1251::UpperCase(static_cast<unsigned char>(c)));
  return out;
}

AnsiString AsciiUpperCase(std::string_view text) {
  AnsiString out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  }
  return out;
}
