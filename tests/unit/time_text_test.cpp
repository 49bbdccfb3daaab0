// A moment as ISO 8601 in the time zone of the TZ variable, with its
// offset from UTC.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/text/time_text.h"

namespace {

// Sets TZ for the test's time and restores it afterwards.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    if (const char* before = std::getenv("TZ")) before_ = before;
    Set(zone);
  }
  ~TimeZone() { Set(before_ ? before_->c_str() : nullptr); }

 private:
  static void Set(const char* zone) {
#ifdef _WIN32
    _putenv_s("TZ", zone ? zone : "");
    _tzset();
#else
    if (zone) {
      setenv("TZ", zone, 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
#endif
  }
  std::optional<std::string> before_;
};

struct ZoneCase {
  const char* zone;
  std::time_t moment;
  const char* text;
};

TEST(Iso8601LocalTime, TheLocalTimeWithItsOffset) {
  constexpr std::time_t kMay17 = 1715954589;  // 2024-05-17 14:03:09 UTC
  const ZoneCase cases[] = {
      {"UTC0", kMay17, "2024-05-17T14:03:09+00:00"},
      {"MSK-3", kMay17, "2024-05-17T17:03:09+03:00"},
      {"EST5", kMay17, "2024-05-17T09:03:09-05:00"},
      {"IST-5:30", kMay17, "2024-05-17T19:33:09+05:30"},
      {"NST3:30", kMay17, "2024-05-17T10:33:09-03:30"},
      {"MSK-3", 1704063599, "2024-01-01T01:59:59+03:00"},  // the new year there, not yet in UTC
      {"EST5", 1704085200 + 3600, "2024-01-01T01:00:00-05:00"},
      {"UTC0", 0, "1970-01-01T00:00:00+00:00"},
  };
  for (const auto& c : cases) {
    TimeZone zone(c.zone);
    EXPECT_EQ(Iso8601LocalTime(c.moment), c.text) << c.zone << " " << c.moment;
  }
}

}  // namespace
