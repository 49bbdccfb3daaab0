#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/text/ansi_string.h"

// The decimal text of an integer: an optional minus sign and digits, no
// leading zeros.
AnsiString IntToStr(std::int64_t value);

// An integer in one of the accepted forms, with nothing before or after it:
// an optional sign and decimal digits within the signed 32-bit range, or
// "$", "x", "X", "0x", "0X" and one to eight hexadecimal digits taken as a
// 32-bit pattern. Nothing when the text is anything else.
std::optional<std::int32_t> ParseInteger(std::string_view text);

// One to eight hexadecimal digits, either case, and nothing else, as a
// 32-bit pattern; nothing when the text is anything else.
std::optional<std::uint32_t> ParseHexDigits(std::string_view digits);

// Text to integer: leading spaces (not tabs) are skipped, then the text must
// be an integer by ParseInteger. Throws EConvertError otherwise.
std::int32_t StrToInt(std::string_view text);
