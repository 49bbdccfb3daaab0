// The loading rule of the text panel (the memo splits its text into lines by
// LineAt): every line break becomes CR LF, the rest of the text stays as it
// was, and the rule changes nothing twice.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/text/line_breaks.h"

namespace {
std::string WithoutBreaks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != '\r' && c != '\n') out += c;
  }
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string normal = NormalizeLineBreaks(text);
  if (NormalizeLineBreaks(normal) != normal) std::abort();
  if (WithoutBreaks(normal) != WithoutBreaks(text)) std::abort();
  for (std::size_t i = 0; i < normal.size(); ++i) {
    if (normal[i] == '\r' && (i + 1 >= normal.size() || normal[i + 1] != '\n')) std::abort();
    if (normal[i] == '\n' && (i == 0 || normal[i - 1] != '\r')) std::abort();
  }
  return 0;
}
