#include "app/display_check.h"

#include <QByteArray>
#include <QStringList>

#ifndef _WIN32
#include <X11/Xlib.h>
#endif

namespace {

QString DisplayVariable() {
  return qEnvironmentVariableIsSet("DISPLAY") ? QStringLiteral("DISPLAY=\"%1\"").arg(qEnvironmentVariable("DISPLAY"))
                                              : QStringLiteral("переменная DISPLAY не задана");
}

// The platforms Qt will try, in order: -platform, else QT_QPA_PLATFORM, else
// its default, which a Wayland session changes.
QStringList PlatformCandidates(const QString& platformOption) {
  QString names = platformOption;
  if (names.isEmpty()) names = qEnvironmentVariable("QT_QPA_PLATFORM");
  if (names.isEmpty()) {
    names = qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ? QStringLiteral("wayland")
                                                                                 : QStringLiteral("xcb");
  }
  QStringList out;
  for (const QString& name : names.split(';', Qt::SkipEmptyParts)) out << name.section(':', 0, 0).trimmed();
  return out;
}

#ifndef _WIN32
bool XServerAnswers(const QString& displayOption) {
  const QByteArray name = displayOption.toLocal8Bit();
  Display* display = XOpenDisplay(displayOption.isEmpty() ? nullptr : name.constData());
  if (!display) return false;
  XCloseDisplay(display);
  return true;
}
#endif

}  // namespace

QString DisplayProblem(const QString& platformOption, const QString& displayOption) {
#ifdef _WIN32
  Q_UNUSED(platformOption);
  Q_UNUSED(displayOption);
  return {};
#else
  // Only the X11 platform is checked here; any other one that fails is
  // caught as Qt gives up (PlatformFailure). Qt goes on to the next
  // platform of its list when one cannot start.
  for (const QString& candidate : PlatformCandidates(platformOption)) {
    if (candidate != QLatin1String("xcb") || XServerAnswers(displayOption)) return {};
  }
  if (!displayOption.isEmpty()) {
    return QStringLiteral("нет дисплея: X-сервер \"%1\" не отвечает (-display; %2)").arg(displayOption, DisplayVariable());
  }
  if (!qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariable("DISPLAY").isEmpty()) {
    return QStringLiteral("нет дисплея: переменная DISPLAY не задана, окну негде появиться");
  }
  return QStringLiteral("нет дисплея: X-сервер %1 не отвечает").arg(DisplayVariable());
#endif
}

QString PlatformFailure(const QString& qtMessage) {
  const QString first = qtMessage.section('\n', 0, 0).trimmed();
  return QStringLiteral("нет дисплея: платформа Qt не запускается (%1; %2)").arg(DisplayVariable(), first);
}
