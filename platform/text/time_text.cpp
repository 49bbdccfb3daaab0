#include "platform/text/time_text.h"

#ifndef _WIN32
#include <langinfo.h>
#endif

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

Clock SystemClock() {
  return [] { return std::time(nullptr); };
}
