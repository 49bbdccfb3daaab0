#pragma once
// How the memo shows a very long line: its first and last bytes around one
// mark, which stands for the bytes in between; the memo keeps those bytes
// aside and puts them back wherever the text is read. Each backend has its
// own limits, as its text layout can bear long lines.
#include <cstddef>
#include <string_view>

#include "platform/text/ansi_string.h"

struct LineLimits {
  std::size_t wholeLineMax;  // a line of more bytes is shown shortened
  std::size_t shownHead;     // bytes shown before the mark
  std::size_t shownTail;     // bytes shown after it
};

struct ShownLine {
  std::string_view head;    // the whole line when it is not shortened
  std::string_view hidden;  // what the mark stands for; empty without a mark
  std::string_view tail;
  bool Shortened() const { return !hidden.empty(); }
};

ShownLine ShowLine(std::string_view line, const LineLimits& limits);

// The mark's caption: "[… скрыто N байт …]", the noun as Russian has it
// after the number.
AnsiString MarkCaption(std::size_t hiddenBytes);
