#pragma once
// Reading UTF-8: the one decoder that every text from outside the system
// goes through. A byte that begins no well-formed character (a stray or
// missing continuation byte, an overlong form, a surrogate, anything beyond
// U+10FFFF) stands on its own; each caller decides what it becomes.
#include <cstddef>
#include <string_view>

namespace utf8_text {

// How many bytes at the start of the text are well-formed UTF-8: all of
// them, or those before the first byte that begins no well-formed character.
std::size_t WellFormedPrefix(std::string_view text);

// The code point of the first character of a well-formed text, which is
// taken off its front.
char32_t TakeCharacter(std::string_view& wellFormed);

// How many characters a text holds, a byte that begins no well-formed
// character counting as one.
std::size_t CharacterCount(std::string_view text);

}  // namespace utf8_text
