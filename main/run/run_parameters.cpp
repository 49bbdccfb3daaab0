#include "main/run/run_parameters.h"

#include "platform/errors/exceptions.h"
#include "platform/text/int_text.h"

std::int32_t RunTicksOfMinutes(const AnsiString& minutesText) {
  if (minutesText.empty()) return kUnlimitedRunTicks;
  const std::int32_t minutes = StrToInt(minutesText);
  if (minutes > kLongestRunMinutes || minutes < -kLongestRunMinutes) {
    throw EInvalidOperation("A run of " + minutesText + " minutes is too long: at most " +
                            IntToStr(kLongestRunMinutes) + " minutes");
  }
  return minutes * kTicksPerMinute;
}
