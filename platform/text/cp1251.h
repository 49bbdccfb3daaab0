#pragma once
// Texts inside the system are byte strings in code page 1251. They are
// converted where they leave the system: to Unicode on the screen, and to
// the operating system's encoding (UTF-8 on Linux, UTF-16 on Windows) for
// the names of files and processes; names that come back from the system
// are converted to code page 1251 before they are compared.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/ansi_string.h"

namespace cp1251 {

// The Unicode code point of one byte. The one byte the code page leaves
// undefined (0x98) maps to U+0098, so that every byte survives a round trip.
char32_t ToUnicode(unsigned char byte);

// The byte of a code point, or '?' for a code point outside the code page.
unsigned char FromUnicode(char32_t code);

// The code page's upper case of one byte: Latin and Cyrillic letters alike.
unsigned char UpperCase(unsigned char byte);

// UTF-8 to and from code page 1251. FromUtf8 puts '?' for what the code
// page lacks, and for each byte that is no part of well-formed UTF-8: fit
// for showing a text, never for comparing a name.
std::string ToUtf8(std::string_view ansi);
AnsiString FromUtf8(std::string_view utf8);

// The text in code page 1251, or nothing when it is no valid UTF-8 or holds
// a character the code page lacks. A name without such a form matches no
// name typed in the code page.
std::optional<AnsiString> FromUtf8Exactly(std::string_view utf8);

// Whether the code point has a byte in the code page.
bool InCodePage(char32_t code);

// UTF-16 for the wide calls of Windows, and back: each byte is one code
// unit, by the table above, with which the system's MultiByteToWideChar
// and WideCharToMultiByte (code page 1251, no best fit) agree. FromWide
// puts '?' for each code unit the code page lacks, a surrogate among them;
// FromWideExactly gives nothing then.
std::wstring ToWide(std::string_view ansi);
AnsiString FromWide(std::wstring_view wide);
std::optional<AnsiString> FromWideExactly(std::wstring_view wide);

}  // namespace cp1251

// Upper case for file names: every letter by the code page's rules.
AnsiString AnsiUpperCaseFileName(std::string_view text);

// Upper case of the Latin letters a to z only; every other byte unchanged.
AnsiString AsciiUpperCase(std::string_view text);

// A literal written in the source's UTF-8, as a text of code page 1251:
// "Запуск "_ansi.
inline AnsiString operator""_ansi(const char* text, std::size_t length) {
  return cp1251::FromUtf8(std::string_view(text, length));
}
