#include "app/run_options.h"

#include "main/run/run_parameters.h"
#include "platform/errors/exceptions.h"
#include "platform/text/cp1251.h"
#include "platform/text/int_text.h"

namespace {

constexpr int kLongestDelay = 25;  // the track bar's range is 0 to 25

// The progress bar takes the run's ticks as its maximum and refuses one below its minimum of 0.
constexpr const char* kProgressBarRefusal = "TProgressBar property out of range";

AnsiString Ansi(const QString& text) { return cp1251::FromUtf8(text.toStdString()); }
QString Shown(const AnsiString& message) { return QString::fromStdString(cp1251::ToUtf8(message)); }

}  // namespace

// The start's own rule and messages: the text to integer, the longest run,
// and the progress bar that refuses a negative run.
QString MinutesProblem(const QString& text) {
  try {
    if (RunTicksOfMinutes(Ansi(text)) < 0) return kProgressBarRefusal;
  } catch (const Exception& e) {
    return Shown(e.Message());
  }
  return {};
}

QString DelayProblem(const QString& text, int& seconds) {
  try {
    seconds = StrToInt(Ansi(text));
  } catch (const Exception& e) {
    return Shown(e.Message());
  }
  if (seconds < 0 || seconds > kLongestDelay) {
    return QStringLiteral("задержка переключения бывает от 0 до %1 секунд, не %2").arg(kLongestDelay).arg(seconds);
  }
  return {};
}

QString SeedProblem(const QString& text, std::uint32_t& seed) {
  bool digits = !text.isEmpty() && text.size() <= 10;
  for (const QChar c : text) digits = digits && c >= '0' && c <= '9';
  const qulonglong value = digits ? text.toULongLong() : 0;
  if (!digits || value > UINT32_MAX) {
    return QStringLiteral("'%1' не число от 0 до %2").arg(text).arg(UINT32_MAX);
  }
  seed = static_cast<std::uint32_t>(value);
  return {};
}

QString FileNameProblem(const QString& text) {
  return text.isEmpty() ? QStringLiteral("пустое имя файла") : QString();
}
