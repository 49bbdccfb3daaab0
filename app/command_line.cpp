#include "app/command_line.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {

// Takes an option's value, or refuses the command line with the first
// problem found.
template <class Target, class Value>
void Take(CommandLine& line, const char* name, const std::string& problem, Target& target, const Value& value) {
  if (problem.empty()) {
    target = value;
  } else if (line.error.isEmpty()) {
    line.error = QStringLiteral("параметр «--%1»: %2").arg(QLatin1String(name), QString::fromStdString(problem));
  }
}

// The program's own options. A new option is one more row: its names, the
// name of its value (none for a switch), its line of help and what it sets.
struct OwnOption {
  QStringList names;
  const char* valueName;
  const char* help;
  void (*apply)(CommandLine& line, const QString& value);
};

const OwnOption kOwnOptions[] = {
    {{"h", "help"}, nullptr, "показать эту справку и выйти",
     [](CommandLine& line, const QString&) { line.action = CommandLine::Action::Help; }},
    {{"v", "version"}, nullptr, "показать версию и выйти",
     [](CommandLine& line, const QString&) {
       if (line.action == CommandLine::Action::Run) line.action = CommandLine::Action::Version;
     }},
    {{"quit-when-shown"}, nullptr, "показать окно и сразу выйти (для замера времени запуска)",
     [](CommandLine& line, const QString&) { line.quitWhenShown = true; }},
    {{"list"}, "ФАЙЛ", "список программ (по умолчанию programs.sps в рабочем каталоге)",
     [](CommandLine& line, const QString& v) { Take(line, "list", FileNameProblem(v.toStdString()), line.run.list, v.toStdString()); }},
    {{"minutes"}, "N", "выполнять N минут (поле \"Выполнять (мин)\")",
     [](CommandLine& line, const QString& v) { Take(line, "minutes", MinutesProblem(v.toStdString()), line.run.minutes, v.toStdString()); }},
    {{"delay"}, "S", "задержка переключения S секунд, от 0 до 25",
     [](CommandLine& line, const QString& v) {
       int seconds = 0;
       Take(line, "delay", DelayProblem(v.toStdString(), seconds), line.run.delay, seconds);
     }},
    {{"start"}, nullptr, "быстрый запуск, как только окно показано",
     [](CommandLine& line, const QString&) { line.run.start = true; }},
    {{"report"}, "ФАЙЛ", "сохранить отчет в ФАЙЛ, когда работа закончена или остановлена",
     [](CommandLine& line, const QString& v) { Take(line, "report", FileNameProblem(v.toStdString()), line.run.report, v.toStdString()); }},
    {{"quit-at-end"}, nullptr, "закрыть окно, когда работа закончена или остановлена",
     [](CommandLine& line, const QString&) { line.run.quitAtEnd = true; }},
    {{"seed"}, "N", "начальное число генератора случайных чисел (0..4294967295), для повтора работы",
     [](CommandLine& line, const QString& v) {
       std::uint32_t seed = 0;
       Take(line, "seed", SeedProblem(v.toStdString(), seed), line.run.seed, seed);
     }},
    {{"journal"}, "ФАЙЛ", "журнал событий работы в ФАЙЛ (JSON Lines)",
     [](CommandLine& line, const QString& v) { Take(line, "journal", FileNameProblem(v.toStdString()), line.run.journal, v.toStdString()); }},
    {{"dry-run"}, nullptr, "пробная работа: ничего не запускать, не нажимать и не закрывать, только в журнал",
     [](CommandLine& line, const QString&) { line.run.dryRun = true; }},
};

// Qt's own options, which the application object takes from the same
// command line; one or two dashes, a value after a blank or "=".
struct QtOption {
  const char* name;
  bool takesValue;
};

const QtOption kQtOptions[] = {
    {"platform", true}, {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"display", true},  {"geometry", true},           {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true}, {"title", true},          {"name", true},            {"session", true},
    {"style", true},    {"stylesheet", true},         {"reverse", false},        {"widgetcount", false},
    {"nograb", false},  {"dograb", false},            {"sync", false},
};

QString Dashed(const QString& name) { return (name.size() == 1 ? "-" : "--") + name; }

bool IsSwitch(const QString& name) {
  for (const auto& o : kOwnOptions) {
    if (o.names.contains(name)) return o.valueName == nullptr;
  }
  for (const auto& o : kQtOptions) {
    if (name == QLatin1String(o.name)) return !o.takesValue;
  }
  return false;
}

// What the parser refused, in one line.
QString Refusal(const QCommandLineParser& parser, const QStringList& arguments) {
  if (!parser.unknownOptionNames().isEmpty()) {
    return QStringLiteral("неизвестный параметр «%1»").arg(Dashed(parser.unknownOptionNames().constFirst()));
  }
  for (const QString& argument : arguments.mid(1)) {
    if (!argument.startsWith('-') || !argument.contains('=')) continue;
    QString name = argument.section('=', 0, 0);
    while (name.startsWith('-')) name.remove(0, 1);
    if (IsSwitch(name)) return QStringLiteral("у параметра «%1» не бывает значения").arg(Dashed(name));
  }
  // The one other refusal: a value missing after the last argument.
  return QStringLiteral("у параметра «%1» нет значения").arg(arguments.constLast());
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  for (const auto& o : kOwnOptions) {
    parser.addOption(o.valueName ? QCommandLineOption(o.names, o.help, o.valueName) : QCommandLineOption(o.names));
  }
  for (const auto& o : kQtOptions) {
    parser.addOption(o.takesValue ? QCommandLineOption(o.name, QString(), "value") : QCommandLineOption(o.name));
  }

  CommandLine line;
  const QStringList all = arguments.isEmpty() ? QStringList{"tessarin"} : arguments;
  if (!parser.parse(all)) {
    line.action = CommandLine::Action::Error;
    line.error = Refusal(parser, all);
    return line;
  }
  if (!parser.positionalArguments().isEmpty()) {
    line.action = CommandLine::Action::Error;
    line.error = QStringLiteral("лишний аргумент «%1»").arg(parser.positionalArguments().constFirst());
    return line;
  }
  for (const auto& o : kOwnOptions) {
    if (parser.isSet(o.names.constFirst())) {
      o.apply(line, o.valueName ? parser.value(o.names.constFirst()) : QString());
    }
  }
  if (!line.error.isEmpty()) {
    line.action = CommandLine::Action::Error;
    return line;
  }
  line.platform = parser.value("platform");
  line.display = parser.value("display");
  return line;
}

QString HelpText(const QString& programName) {
  const QString name = QFileInfo(programName).fileName();
  QString text = QStringLiteral("Использование: %1 [параметры]\n").arg(name);
  text += QStringLiteral(
      "Держит занятыми программы списка Programs.sps: запускает их, нажимает в них клавиши,\n"
      "водит указатель и перезапускает их; пишет отчет о каждом запуске и остановке.\n\n"
      "Параметры:\n");
  for (const auto& o : kOwnOptions) {
    QStringList names;
    for (const QString& n : o.names) names << Dashed(n);
    QString left = names.join(", ");
    if (o.valueName) left += QStringLiteral(" ") + o.valueName;
    text += QStringLiteral("  %1  %2\n").arg(left, -22).arg(QString::fromUtf8(o.help));
  }
  text += QStringLiteral(
      "\nCtrl+Shift+Pause останавливает работу, как \"Остановка\", в каком бы окне ни был фокус.\n"
      "\nКод выхода: 0 - работа закончилась как обычно; 1 - запуск не удался (или нет дисплея);\n"
      "2 - неверный параметр; 3 - при --start запущенная программа завершилась аварийно (сигнал или ненулевой код);\n"
      "4 - отчет или журнал не удалось записать.\n");
  text += QStringLiteral("\nПараметры Qt (-platform ИМЯ, -display ДИСПЛЕЙ и другие) передаются Qt.\n");
  return text;
}

QString VersionText() { return QStringLiteral("Tessarin " TESSARIN_VERSION "\n"); }
