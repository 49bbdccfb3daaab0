// Text to integer: every text is either an integer in one of the accepted
// forms or fails with its message; a decimal answer reads back the same.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/errors/exceptions.h"
#include "platform/text/int_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const std::int32_t value = StrToInt(text);
    if (StrToInt(IntToStr(value)) != value) std::abort();
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) std::abort();  // blanks only must fail
    const char first = text[start];
    const bool hex = first == '$' || first == 'x' || first == 'X' ||
                     (first == '0' && start + 1 < text.size() && (text[start + 1] == 'x' || text[start + 1] == 'X'));
    if (!hex) {
      // The decimal forms agree with the standard library's reading.
      std::string digits = text.substr(start);
      if (digits.front() == '+') digits.erase(0, 1);
      std::int32_t expected = 0;
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), expected);
      if (error != std::errc() || end != digits.data() + digits.size() || expected != value) std::abort();
    }
  } catch (const EConvertError& e) {
    if (e.Message() != "'" + text + "' is not a valid integer value") std::abort();
  }
  return 0;
}
