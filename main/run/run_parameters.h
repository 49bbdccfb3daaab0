#pragma once
// The rule that turns the minutes field's text into the run's length, and
// the longest switching delay, shared by the window and by the command line
// that fills its controls.
#include <cstdint>

#include "platform/text/ansi_string.h"

inline constexpr std::int32_t kTicksPerMinute = 300;
inline constexpr std::int32_t kUnlimitedRunTicks = 100000;
inline constexpr std::int32_t kLongestRunMinutes = INT32_MAX / kTicksPerMinute;  // 7158278

// The switching delay's track bar runs from 0 to this many seconds.
inline constexpr int kLongestSwitchDelay = 25;

// 100000 ticks for an empty text, otherwise the text's minutes × 300. The
// text is used unaltered. Throws EConvertError for a text that is no
// integer and EInvalidOperation for a run whose ticks leave 32 bits.
std::int32_t RunTicksOfMinutes(const AnsiString& minutesText);
