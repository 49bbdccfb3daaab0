#pragma once
#include <string_view>

#include "text/ansi_string.h"

// Every CR LF pair, every lone CR and every lone LF becomes one CR LF.
AnsiString NormalizeLineBreaks(std::string_view text);
