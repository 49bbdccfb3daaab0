#include "platform/text/time_text.h"

#ifndef _WIN32
#include <langinfo.h>
#endif

#include <cstdio>
#include <cstring>

#include "platform/text/cp1251.h"

AnsiString FormatLongTime(std::time_t moment) {
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &moment);
#else
  localtime_r(&moment, &local);
#endif
  char buffer[128];
  const std::size_t n = std::strftime(buffer, sizeof buffer, "%X", &local);
  std::string text(buffer, n);
#ifndef _WIN32
  // The locale's own encoding: UTF-8 texts become code page 1251.
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return cp1251::FromUtf8(text);
#endif
  return text;
}

namespace {

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
long long DaysFromCivil(long long year, int month, int day) {
  year -= month <= 2;
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const long long yearOfEra = year - era * 400;
  const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

long long SecondsOf(const std::tm& t) {
  return DaysFromCivil(t.tm_year + 1900LL, t.tm_mon + 1, t.tm_mday) * 86400 + t.tm_hour * 3600LL + t.tm_min * 60LL +
         t.tm_sec;
}

}  // namespace

// The offset is the local time's broken-down fields less the UTC ones, so
// that no system's %z (a zone's name on Windows) is needed.
std::string Iso8601LocalTime(std::time_t moment) {
  std::tm local{}, utc{};
#ifdef _WIN32
  localtime_s(&local, &moment);
  gmtime_s(&utc, &moment);
#else
  localtime_r(&moment, &local);
  gmtime_r(&moment, &utc);
#endif
  const long long offset = (SecondsOf(local) - SecondsOf(utc)) / 60;
  const long long minutes = offset < 0 ? -offset : offset;
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02lld:%02lld", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, offset < 0 ? '-' : '+',
                minutes / 60, minutes % 60);
  return text;
}

Clock SystemClock() {
  return [] { return std::time(nullptr); };
}
