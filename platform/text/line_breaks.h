#pragma once
#include <string_view>

#include "platform/text/ansi_string.h"

// CR LF, a lone CR and a lone LF each end a line.
struct LineSpan {
  std::size_t end;   // where the line's text ends
  std::size_t next;  // where the next line starts; npos for the last line
};
// The line that starts at `start`.
LineSpan LineAt(std::string_view text, std::size_t start);

// Every CR LF pair, every lone CR and every lone LF becomes one CR LF.
AnsiString NormalizeLineBreaks(std::string_view text);

// The text as one line: every CR LF pair, every lone CR and every lone LF
// becomes one space.
AnsiString LineBreaksAsSpaces(std::string_view text);
