/*
 * Measures and decodes UTF-8 with the utf8 library. WellFormedPrefix does the checking; the other
 * two decode unchecked, so characters may be taken only within a prefix it has measured.
 */
#include "platform/text/utf8_text.h"

#include <utf8.h>

namespace utf8_text {

std::size_t WellFormedPrefix(std::string_view text) {
  return static_cast<std::size_t>(utf8::find_invalid(text.begin(), text.end()) - text.begin());
}

// The text must not be empty: the decoder reads the first byte without looking for the end.
char32_t TakeCharacter(std::string_view& wellFormed) {
  auto it = wellFormed.begin();
  const char32_t code = utf8::unchecked::next(it);
  wellFormed.remove_prefix(static_cast<std::size_t>(it - wellFormed.begin()));
  return code;
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  while (!text.empty()) {
    const std::size_t wellFormed = WellFormedPrefix(text);
    count += static_cast<std::size_t>(utf8::unchecked::distance(text.begin(), text.begin() + wellFormed));
    text.remove_prefix(wellFormed);
    if (text.empty()) break;
    // The byte that stopped the prefix counts by itself: 41 FF 42 holds three characters.
    ++count;
    text.remove_prefix(1);
  }
  return count;
}

}  // namespace utf8_text
