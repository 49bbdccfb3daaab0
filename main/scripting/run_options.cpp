#include "main/scripting/run_options.h"

#include <cmath>

#include "main/run/run_parameters.h"
#include "platform/errors/exceptions.h"
#include "platform/text/cp1251.h"
#include "platform/text/int_text.h"
#include "platform/text/utf8_text.h"

// The start's own rule and messages: the text to integer and the longest
// run. A negative run, which the window's progress bar refuses in its own
// words, is named as the delay's range is.
std::string MinutesProblem(const std::string& text) {
  try {
    const AnsiString minutes = cp1251::FromUtf8(text);
    if (RunTicksOfMinutes(minutes) < 0) {
      return "время работы бывает от 0 до " + std::to_string(kLongestRunMinutes) + " минут, не " +
             std::to_string(StrToInt(minutes));
    }
  } catch (const Exception& e) {
    return cp1251::ToUtf8(e.Message());
  }
  return {};
}

std::string DelayProblem(const std::string& text, int& seconds) {
  try {
    seconds = StrToInt(cp1251::FromUtf8(text));
  } catch (const Exception& e) {
    return cp1251::ToUtf8(e.Message());
  }
  if (seconds < 0 || seconds > kLongestSwitchDelay) {
    return "задержка переключения бывает от 0 до " + std::to_string(kLongestSwitchDelay) + " секунд, не " +
           std::to_string(seconds);
  }
  return {};
}

std::string SeedProblem(const std::string& text, std::uint32_t& seed) {
  bool digits = !text.empty() && text.size() <= 10;
  for (const char c : text) digits = digits && c >= '0' && c <= '9';
  const unsigned long long value = digits ? std::stoull(text) : 0;
  if (!digits || value > UINT32_MAX) return "'" + text + "' не число от 0 до " + std::to_string(UINT32_MAX);
  seed = static_cast<std::uint32_t>(value);
  return {};
}

std::string FileNameProblem(const std::string& text) { return text.empty() ? "пустое имя файла" : std::string(); }

std::string CloseWaitProblem(const std::string& text, std::uint32_t& milliseconds) {
  bool digits = !text.empty() && text.size() <= 5;
  for (const char c : text) digits = digits && c >= '0' && c <= '9';
  const unsigned long value = digits ? std::stoul(text) : 0;
  if (!digits || value > kLongestCloseWaitMs) {
    return "'" + text + "' не число миллисекунд от 0 до " + std::to_string(kLongestCloseWaitMs);
  }
  milliseconds = static_cast<std::uint32_t>(value);
  return {};
}

std::string ScreenshotEveryProblem(const std::string& text, std::uint32_t& seconds) {
  bool digits = !text.empty() && text.size() <= 4;
  for (const char c : text) digits = digits && c >= '0' && c <= '9';
  const unsigned long value = digits ? std::stoul(text) : 0;
  if (!digits || value < 1 || value > kLongestScreenshotEvery) {
    return "'" + text + "' не число секунд от 1 до " + std::to_string(kLongestScreenshotEvery);
  }
  seconds = static_cast<std::uint32_t>(value);
  return {};
}

namespace {

// Whole numbers of up to the digits given, no sign, no spaces.
bool WholeNumber(const std::string& text, std::size_t digits, unsigned long& value) {
  bool ok = !text.empty() && text.size() <= digits;
  for (const char c : text) ok = ok && c >= '0' && c <= '9';
  value = ok ? std::stoul(text) : 0;
  return ok;
}

}  // namespace

std::string HangAfterProblem(const std::string& text, std::uint32_t& seconds) {
  unsigned long value = 0;
  if (!WholeNumber(text, 4, value) || value > kLongestHangAfterS) {
    return "'" + text + "' не число секунд от 0 до " + std::to_string(kLongestHangAfterS);
  }
  seconds = static_cast<std::uint32_t>(value);
  return {};
}

std::string FailureCountProblem(const std::string& text, std::uint32_t& count) {
  unsigned long value = 0;
  if (!WholeNumber(text, 7, value) || value < 1 || value > 1000000) {
    return "'" + text + "' не число сбоев от 1 до 1000000";
  }
  count = static_cast<std::uint32_t>(value);
  return {};
}

std::string LabelProblem(const std::string& text) {
  if (text.empty()) return "пустое имя работы";
  if (utf8_text::WellFormedPrefix(text) != text.size()) return "имя работы не в UTF-8";
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "в имени работы управляющий символ";
  }
  if (utf8_text::CharacterCount(text) > kLongestLabel) {
    return "имя работы длиннее " + std::to_string(kLongestLabel) + " символов";
  }
  return {};
}

std::string RunCountProblem(const std::string& text, std::uint32_t& count) {
  unsigned long value = 0;
  if (!WholeNumber(text, 7, value) || value < 1 || value > 1000000) {
    return "'" + text + "' не число работ от 1 до 1000000";
  }
  count = static_cast<std::uint32_t>(value);
  return {};
}

std::string SpeedProblem(const std::string& text, double& factor) {
  // Digits, and at most one point with digits on both sides: "2", "2.5".
  const std::size_t point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  unsigned long units = 0, parts = 0;
  const bool number = WholeNumber(whole, 3, units) &&
                      (point == std::string::npos || WholeNumber(fraction, 3, parts));
  double value = static_cast<double>(units);
  if (number && !fraction.empty()) value += static_cast<double>(parts) / std::pow(10.0, fraction.size());
  if (!number || value <= 0 || value > kFastestSpeed) {
    return "'" + text + "' не множитель скорости больше 0 и не больше " + std::to_string(kFastestSpeed);
  }
  factor = value;
  return {};
}

std::string ReplaySlotProblem(const std::string& text, int& slot) {
  unsigned long value = 0;
  if (!WholeNumber(text, 2, value) || value < 1 || value > 16) return "'" + text + "' не номер программы от 1 до 16";
  slot = static_cast<int>(value);
  return {};
}
