#pragma once
#include <ctime>
#include <functional>

#include "platform/text/ansi_string.h"

// The system's long time format applied to a moment: the C library's %X in
// the user's time locale, turned into code page 1251.
AnsiString FormatLongTime(std::time_t moment);

// Where the current time comes from. Tests put a fixed clock here.
using Clock = std::function<std::time_t()>;
Clock SystemClock();
