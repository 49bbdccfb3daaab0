#pragma once
#include <ctime>
#include <functional>
#include <string>

#include "platform/text/ansi_string.h"

// The system's long time format applied to a moment: the C library's %X in
// the user's time locale, turned into code page 1251.
AnsiString FormatLongTime(std::time_t moment);

// A moment as ISO 8601 in local time with the offset from UTC:
// "2024-05-17T14:03:09+03:00".
std::string Iso8601LocalTime(std::time_t moment);

// Where the current time comes from. Tests put a fixed clock here.
using Clock = std::function<std::time_t()>;
Clock SystemClock();
