#include "platform/text/line_breaks.h"

LineSpan LineAt(std::string_view text, std::size_t start) {
  const std::size_t end = text.find_first_of("\r\n", start);
  if (end == std::string_view::npos) return {text.size(), std::string_view::npos};
  const bool pair = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
  return {end, end + (pair ? 2 : 1)};
}

AnsiString NormalizeLineBreaks(std::string_view text) {
  AnsiString out;
  out.reserve(text.size() + text.size() / 32);
  for (std::size_t start = 0;;) {
    const LineSpan line = LineAt(text, start);
    out.append(text.substr(start, line.end - start));
    // A text that ends in a break has one more, empty line, so its last break is written before
    // the loop stops here.
    if (line.next == std::string_view::npos) break;
    out += "\r\n";
    start = line.next;
  }
  return out;
}

AnsiString LineBreaksAsSpaces(std::string_view text) {
  AnsiString out;
  out.reserve(text.size());
  for (std::size_t start = 0;;) {
    const LineSpan line = LineAt(text, start);
    out.append(text.substr(start, line.end - start));
    if (line.next == std::string_view::npos) break;
    out += ' ';
    start = line.next;
  }
  return out;
}
