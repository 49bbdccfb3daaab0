#include "platform/vcl/memo_lines.h"

#include "platform/text/cp1251.h"

ShownLine ShowLine(std::string_view line, const LineLimits& limits) {
  if (line.size() <= limits.wholeLineMax || line.size() <= limits.shownHead + limits.shownTail) return {line, {}, {}};
  return {line.substr(0, limits.shownHead),
          line.substr(limits.shownHead, line.size() - limits.shownHead - limits.shownTail),
          line.substr(line.size() - limits.shownTail)};
}

AnsiString MarkCaption(std::size_t n) {
  const bool few = n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14);
  return cp1251::FromUtf8("[… скрыто " + std::to_string(n) + (few ? " байта" : " байт") + " …]");
}
