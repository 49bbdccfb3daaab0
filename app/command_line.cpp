#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <map>

#include "main/scripting/run_files.h"
#include "main/session/exit_status.h"
#include "platform/files/file_names.h"
#include "platform/text/utf8_text.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/desktop/windows/stop_signals.h"
#else
#include "platform/desktop/window_system.h"
#endif

namespace {

// Takes an option's value, or refuses the command line with the first
// problem found.
template <class Target, class Value>
void Take(CommandLine& line, const char* name, const std::string& problem, Target& target, const Value& value) {
  if (problem.empty()) {
    target = value;
  } else if (line.error.empty()) {
    line.error = std::string("параметр «--") + name + "»: " + problem;
  }
}

// The program's own options. A new option is one more row: its names, the
// name of its value (none for a switch), its line of help and what it sets.
struct OwnOption {
  std::vector<std::string> names;
  const char* valueName;
  const char* help;
  void (*apply)(CommandLine& line, const std::string& value);
  // Whether it takes many values: each time it is given, and each argument
  // after its value that is no option (does not start with '-'). Any other
  // option given twice takes the last value.
  bool many = false;
};

const OwnOption kOwnOptions[] = {
    {{"h", "help"}, nullptr, "показать эту справку и выйти",
     [](CommandLine& line, const std::string&) { line.action = CommandLine::Action::Help; }},
    {{"v", "version"}, nullptr, "показать версию и выйти",
     [](CommandLine& line, const std::string&) {
       if (line.action == CommandLine::Action::Run) line.action = CommandLine::Action::Version;
     }},
    {{"quit-when-shown"}, nullptr, "показать окно и сразу выйти (для замера времени запуска)",
     [](CommandLine& line, const std::string&) { line.quitWhenShown = true; }},
    {{"list"}, "ФАЙЛ", "список программ (по умолчанию programs.sps в рабочем каталоге)",
     [](CommandLine& line, const std::string& v) { Take(line, "list", FileNameProblem(v), line.run.list, v); }},
    {{"minutes"}, "N", "выполнять N минут (поле \"Выполнять (мин)\")",
     [](CommandLine& line, const std::string& v) { Take(line, "minutes", MinutesProblem(v), line.run.minutes, v); }},
    {{"delay"}, "S", "задержка переключения S секунд, от 0 до 25",
     [](CommandLine& line, const std::string& v) {
       int seconds = 0;
       Take(line, "delay", DelayProblem(v, seconds), line.run.delay, seconds);
     }},
    {{"close-wait"}, "MS", "ждать до MS миллисекунд, пока закрываемая программа закроется сама, прежде чем снять её",
     [](CommandLine& line, const std::string& v) {
       std::uint32_t milliseconds = 0;
       Take(line, "close-wait", CloseWaitProblem(v, milliseconds), line.run.closeWaitMs, milliseconds);
     }},
    {{"sample"}, nullptr,
     "замерять каждую секунду память, время ЦП, потоки и дескрипторы запущенных программ (в журнал и отчеты)",
     [](CommandLine& line, const std::string&) { line.run.sample = true; }},
    {{"limit"}, "ПРЕДЕЛЫ",
     "rss=РАЗМЕР,handles=N,gdi=N: программа сверх предела - сбой (код 3), она работает дальше; замеряет, как --sample",
     [](CommandLine& line, const std::string& v) {
       ResourceLimits limits;
       Take(line, "limit", LimitsProblem(v, limits), line.run.limits, limits);
     }},
    {{"hang-after"}, "S",
     "окно, не ответившее S секунд (по умолчанию 5), зависло - сбой (код 3); 0 - не следить",
     [](CommandLine& line, const std::string& v) {
       std::uint32_t seconds = 0;
       Take(line, "hang-after", HangAfterProblem(v, seconds), line.run.hangAfterS, seconds);
     }},
    {{"kill-hung"}, nullptr, "зависшую программу снять сразу и запустить снова, как в конце ее жизни",
     [](CommandLine& line, const std::string&) { line.run.killHung = true; }},
    {{"relaunch-after-crash"}, nullptr,
     "аварийно завершившуюся программу запустить снова на следующем такте, с новой жизнью",
     [](CommandLine& line, const std::string&) { line.run.relaunchAfterCrash = true; }},
    {{"stop-after-failures"}, "N", "остановить работу, как \"Остановка\", после N-го сбоя",
     [](CommandLine& line, const std::string& v) {
       std::uint32_t count = 0;
       Take(line, "stop-after-failures", FailureCountProblem(v, count), line.run.stopAfterFailures, count);
     }},
    {{"start"}, nullptr, "быстрый запуск, как только окно показано",
     [](CommandLine& line, const std::string&) { line.run.start = true; }},
    {{"report"}, "ФАЙЛ", "сохранить отчет в ФАЙЛ, когда работа закончена или остановлена",
     [](CommandLine& line, const std::string& v) { Take(line, "report", FileNameProblem(v), line.run.report, v); }},
    {{"quit-at-end"}, nullptr, "закрыть окно, когда работа закончена или остановлена",
     [](CommandLine& line, const std::string&) { line.run.quitAtEnd = true; }},
    {{"seed"}, "N", "начальное число генератора случайных чисел (0..4294967295), для повтора работы",
     [](CommandLine& line, const std::string& v) {
       std::uint32_t seed = 0;
       Take(line, "seed", SeedProblem(v, seed), line.run.seed, seed);
     }},
    {{"label"}, "ТЕКСТ", "имя работы в журнале и отчетах (по умолчанию ХОСТ-seedЧИСЛО), чтобы работы не смешались",
     [](CommandLine& line, const std::string& v) { Take(line, "label", LabelProblem(v), line.run.label, v); }},
    {{"journal"}, "ФАЙЛ", "журнал событий работы в ФАЙЛ (JSON Lines)",
     [](CommandLine& line, const std::string& v) { Take(line, "journal", FileNameProblem(v), line.run.journal, v); }},
    {{"dry-run"}, nullptr,
     "пробная работа: ничего не запускать, не нажимать и не закрывать, только в журнал и проверить запуски",
     [](CommandLine& line, const std::string&) { line.run.dryRun = true; }},
    {{"junit"}, "ФАЙЛ", "отчет JUnit XML для CI в ФАЙЛ, когда работа закончена, остановлена или окно закрыто",
     [](CommandLine& line, const std::string& v) { Take(line, "junit", FileNameProblem(v), line.run.junit, v); }},
    {{"html"}, "ФАЙЛ", "отчет HTML с временной шкалой работы в ФАЙЛ, тогда же",
     [](CommandLine& line, const std::string& v) { Take(line, "html", FileNameProblem(v), line.run.html, v); }},
    {{"artifacts"}, "КАТАЛОГ",
     "хранить в КАТАЛОГЕ снимок экрана при каждом сбое и вывод каждого запуска; отчеты их показывают",
     [](CommandLine& line, const std::string& v) {
       Take(line, "artifacts", FileNameProblem(v), line.run.artifacts, v);
     }},
    {{"screenshot-every"}, "S", "снимать экран каждые S секунд всю работу (нужен --artifacts)",
     [](CommandLine& line, const std::string& v) {
       std::uint32_t seconds = 0;
       Take(line, "screenshot-every", ScreenshotEveryProblem(v, seconds), line.run.screenshotEvery, seconds);
     }},
    {{"replay"}, "ЖУРНАЛ",
     "повторить работу журнала такт за тактом: те же запуски, паузы, клавиши, шаги указателя и остановки",
     [](CommandLine& line, const std::string& v) { Take(line, "replay", FileNameProblem(v), line.run.replay, v); }},
    {{"replay-only"}, "N", "при --replay: только жизни программы N, без остальных",
     [](CommandLine& line, const std::string& v) {
       int slot = 0;
       Take(line, "replay-only", ReplaySlotProblem(v, slot), line.run.replayOnly, slot);
     }},
    {{"speed"}, "K", "при --replay: такты и паузы в K раз чаще и короче (K до 50; по умолчанию 1)",
     [](CommandLine& line, const std::string& v) {
       double factor = 1;
       Take(line, "speed", SpeedProblem(v, factor), line.run.speed, factor);
       line.run.speedText = v;
     }},
    {{"from-journal"}, "ФАЙЛ...",
     "только сделать отчеты --junit и --html из журналов ФАЙЛ... (одного или многих), без окна и без работы",
     [](CommandLine& line, const std::string& v) {
       std::string journal;
       Take(line, "from-journal", FileNameProblem(v), journal, v);
       if (!journal.empty()) line.fromJournals.push_back(journal);
     },
     true},
    {{"expect-runs"}, "N", "с --from-journal: работ должно быть N; каждая недостающая - ошибка в отчетах",
     [](CommandLine& line, const std::string& v) {
       std::uint32_t count = 0;
       Take(line, "expect-runs", RunCountProblem(v, count), line.expectRuns, count);
     }},
    {{"shrink"}, "ФАЙЛ",
     "найти кратчайший повтор сбоя из журнала ФАЙЛ: его жизнь с одной программой, лишние клавиши убраны",
     [](CommandLine& line, const std::string& v) { Take(line, "shrink", FileNameProblem(v), line.shrink.journal, v); }},
    {{"failure"}, "N", "при --shrink: N-й сбой журнала (аварийные завершения и зависания по порядку), не первый",
     [](CommandLine& line, const std::string& v) {
       std::uint32_t n = 0;
       const std::string problem = CountProblem(v, 1000000, n);
       Take(line, "failure", problem, line.shrink.failure, std::optional<std::size_t>(n));
     }},
    {{"reproduce"}, "K", "при --shrink: сбой повторился, если пришел в K повторах из --tries (по умолчанию 2)",
     [](CommandLine& line, const std::string& v) {
       std::uint32_t n = 0;
       const std::string problem = CountProblem(v, 100, n);
       Take(line, "reproduce", problem, line.shrink.reproduce, static_cast<int>(n));
     }},
    {{"tries"}, "N", "при --shrink: повторов каждого варианта не больше N (по умолчанию 3)",
     [](CommandLine& line, const std::string& v) {
       std::uint32_t n = 0;
       const std::string problem = CountProblem(v, 100, n);
       Take(line, "tries", problem, line.shrink.tries, static_cast<int>(n));
     }},
    {{"shrink-minutes"}, "M", "при --shrink: искать не дольше M минут (по умолчанию 30)",
     [](CommandLine& line, const std::string& v) {
       std::uint32_t n = 0;
       Take(line, "shrink-minutes", CountProblem(v, 100000, n), line.shrink.minutes, n);
     }},
    {{"shrink-replays"}, "R", "при --shrink: не больше R повторов всего (по умолчанию 500)",
     [](CommandLine& line, const std::string& v) {
       std::uint32_t n = 0;
       Take(line, "shrink-replays", CountProblem(v, 1000000, n), line.shrink.maxReplays, n);
     }},
    {{"to"}, "ФАЙЛ", "при --shrink: журнал кратчайшего повтора в ФАЙЛ (по умолчанию имя журнала с .shrunk)",
     [](CommandLine& line, const std::string& v) { Take(line, "to", FileNameProblem(v), line.shrink.to, v); }},
#ifndef _WIN32
    {{"desktop"}, "ВИД",
     "x11 или wayland: где работать (без него: TESSARIN_DESKTOP, XDG_SESSION_TYPE, WAYLAND_DISPLAY, DISPLAY)",
     [](CommandLine& line, const std::string& v) {
       Take(line, "desktop", desktop::IsWindowSystemName(v) ? "" : "«" + v + "»: не x11 и не wayland", line.desktop, v);
     }},
    {{"xvfb"}, nullptr,
     "работать на своем X-сервере Xvfb с ключом доступа, на свободном дисплее, который он выберет сам (без DISPLAY)",
     [](CommandLine& line, const std::string&) { line.xvfb = true; }},
#else
    // Known, so that it is refused in its own words; not in the help.
    {{"xvfb"}, nullptr, nullptr,
     [](CommandLine& line, const std::string&) {
       Take(line, "xvfb", "своего X-сервера на Windows нет: окно и клавиши здесь на рабочем столе Windows", line.xvfb,
            true);
     }},
#endif
};

// Qt's own options, which the application object takes from the same
// command line. A build whose window is not Qt's (the Win32 one) knows
// none of them.
struct QtOption {
  const char* name;
  bool takesValue;
};

#if TESSARIN_QT_WINDOW
const QtOption kQtOptions[] = {
    {"platform", true}, {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"display", true},  {"geometry", true},           {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true}, {"title", true},          {"name", true},            {"session", true},
    {"style", true},    {"stylesheet", true},         {"reverse", false},        {"widgetcount", false},
    {"nograb", false},  {"dograb", false},            {"sync", false},
};
#else
const std::array<QtOption, 0> kQtOptions{};
#endif

std::string Dashed(const std::string& name) {
  return (utf8_text::CharacterCount(name) == 1 ? "-" : "--") + name;
}

const OwnOption* OwnOptionNamed(const std::string& name) {
  for (const auto& o : kOwnOptions) {
    if (std::find(o.names.begin(), o.names.end(), name) != o.names.end()) return &o;
  }
  return nullptr;
}

const QtOption* QtOptionNamed(const std::string& name) {
  for (const auto& o : kQtOptions) {
    if (name == o.name) return &o;
  }
  return nullptr;
}

// The options found and their values, the last one where an option is
// given twice, and the first thing refused.
struct Found {
  std::map<const OwnOption*, std::vector<std::string>> own;  // the values, in their order
  std::map<const QtOption*, std::string> qt;
  std::vector<std::string> positional;
  std::string unknown;     // the first option of no known name
  std::string withValue;   // the first switch given a value
  std::string noValue;     // the option left without its value at the end
};

// An option is named after one or two dashes, its value follows after a
// blank or "="; "--" ends the options, and every argument after it is a
// positional one, as is "-" alone. After the value of an option that takes
// many, each argument that does not start with '-' is one more of its values.
Found Scan(const std::vector<std::string>& arguments) {
  Found found;
  bool positional = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (positional || argument.size() < 2 || argument[0] != '-') {
      found.positional.push_back(argument);
      continue;
    }
    if (argument == "--") {
      positional = true;
      continue;
    }
    const std::size_t start = argument[1] == '-' ? 2 : 1;
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(start, equals == std::string::npos ? std::string::npos : equals - start);
    const OwnOption* own = OwnOptionNamed(name);
    const QtOption* qt = own ? nullptr : QtOptionNamed(name);
    if (!own && !qt) {
      if (found.unknown.empty()) found.unknown = Dashed(name);
      continue;
    }
    const bool takesValue = own ? own->valueName != nullptr : qt->takesValue;
    std::string value;
    if (takesValue && equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (takesValue && i + 1 < arguments.size()) {
      value = arguments[++i];
    } else if (takesValue) {
      found.noValue = argument;
      continue;
    } else if (equals != std::string::npos) {
      if (found.withValue.empty()) found.withValue = Dashed(name);
      continue;
    }
    if (own) {
      std::vector<std::string>& values = found.own[own];
      values.push_back(value);
      while (own->many && i + 1 < arguments.size() && (arguments[i + 1].empty() || arguments[i + 1][0] != '-')) {
        values.push_back(arguments[++i]);
      }
    } else {
      found.qt[qt] = value;
    }
  }
  return found;
}

// What was refused, in one line; empty when nothing was.
std::string Refusal(const Found& found) {
  if (!found.unknown.empty()) return "неизвестный параметр «" + found.unknown + "»";
  if (!found.withValue.empty()) return "у параметра «" + found.withValue + "» не бывает значения";
  if (!found.noValue.empty()) return "у параметра «" + found.noValue + "» нет значения";
  if (!found.positional.empty()) return "лишний аргумент «" + found.positional.front() + "»";
  return {};
}

// The reports from a journal are made without a window and without a run:
// --from-journal goes with the reports it makes and with the answers alone,
// and needs one report at least.
std::string FromJournalRefusal(const Found& found, const RunOptions& run) {
  const auto refused = [](const std::string& option) {
    return "параметр «" + option + "» не сочетается с «--from-journal»: отчеты из журнала делаются без окна и без работы";
  };
  for (const auto& o : kOwnOptions) {
    const std::string& name = o.names.back();
    const bool goes = name == "from-journal" || name == "expect-runs" || name == "junit" || name == "html" ||
                      name == "help" || name == "version";
    if (!goes && found.own.count(&o) != 0) return refused(Dashed(name));
  }
  for (const auto& o : kQtOptions) {
    if (found.qt.count(&o) != 0) return refused(std::string("-") + o.name);
  }
  if (run.junit.empty() && run.html.empty()) return "параметр «--from-journal»: нужен --junit ФАЙЛ или --html ФАЙЛ";
  return {};
}

// An X server of the program's own is the display of everything: no other
// display and no other kind of window system goes with it.
std::string OwnDisplayRefusal(const Found& found, const CommandLine& line) {
  if (line.desktop == "wayland") {
    return "параметр «--xvfb» не сочетается с «--desktop wayland»: свой X-сервер - это дисплей X11";
  }
  if (found.qt.count(QtOptionNamed("display")) != 0) {
    return "параметр «--xvfb» не сочетается с «-display»: дисплеем будет свой X-сервер";
  }
  return {};
}

// A replay takes its run from the journal: the options that would make
// another run go without it, and the replay's own go only with it.
std::string ReplayRefusal(const Found& found, const RunOptions& run) {
  if (run.replay.empty()) {
    for (const char* name : {"replay-only", "speed"}) {
      // A shrink's replays are played at the speed it is given.
      const bool shrinks = std::string(name) == "speed" && found.own.count(OwnOptionNamed("shrink")) != 0;
      if (found.own.count(OwnOptionNamed(name)) != 0 && !shrinks) {
        return std::string("параметр «--") + name + "» бывает только с «--replay»";
      }
    }
    return {};
  }
  for (const char* name : {"minutes", "delay", "seed", "dry-run", "kill-hung", "relaunch-after-crash", "from-journal"}) {
    if (found.own.count(OwnOptionNamed(name)) != 0) {
      return std::string("параметр «--") + name +
             "» не сочетается с «--replay»: повтор берет работу из журнала такт за тактом";
    }
  }
  return {};
}

// A shrink replays a journal's life in runs of its own: --shrink goes with
// its own options, the files it writes, the list it replays with and the
// display, and with nothing of a run.
std::string ShrinkRefusal(const Found& found, const ShrinkOptions& shrink) {
  static const char* const kGoes[] = {"shrink", "failure", "reproduce", "tries", "shrink-minutes", "shrink-replays",
                                      "to", "journal", "junit", "html", "list", "speed", "help", "version"};
  for (const auto& o : kOwnOptions) {
    const std::string& name = o.names.back();
    const bool goes = std::find(std::begin(kGoes), std::end(kGoes), name) != std::end(kGoes);
    if (!goes && found.own.count(&o) != 0) {
      return "параметр «" + Dashed(name) + "» не сочетается с «--shrink»: поиск повтора сам задает свои работы";
    }
  }
  for (const auto& o : kQtOptions) {
    if (found.qt.count(&o) != 0 && std::string(o.name) != "display") {
      return "параметр «-" + std::string(o.name) + "» не сочетается с «--shrink»";
    }
  }
  if (shrink.reproduce > shrink.tries) {
    return "параметр «--reproduce " + std::to_string(shrink.reproduce) + "»: больше, чем повторов --tries (" +
           std::to_string(shrink.tries) + ")";
  }
  return {};
}

// The options a shrink's own options need it for.
std::string ShrinkOnlyRefusal(const Found& found) {
  for (const char* name : {"failure", "reproduce", "tries", "shrink-minutes", "shrink-replays", "to"}) {
    if (found.own.count(OwnOptionNamed(name)) != 0) {
      return std::string("параметр «--") + name + "» нужен только при «--shrink ЖУРНАЛ»";
    }
  }
  return {};
}

#ifdef _WIN32
// The status a console's request ends a run with: 128 + the signal it
// stands for.
std::string ConsoleStatus(unsigned long event) {
  return std::to_string(kExitBySignal + desktop::windows_impl::SignalOfConsoleEvent(event).number);
}
#endif

std::string QtValue(const Found& found, const char* name) {
  const auto it = found.qt.find(QtOptionNamed(name));
  return it == found.qt.end() ? std::string() : it->second;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  const Found found = Scan(arguments);
  line.error = Refusal(found);
  if (!line.error.empty()) {
    line.action = CommandLine::Action::Error;
    return line;
  }
  // In the table's order, whatever the order on the command line.
  for (const auto& o : kOwnOptions) {
    const auto it = found.own.find(&o);
    if (it == found.own.end()) continue;
    if (o.many) {
      for (const std::string& value : it->second) o.apply(line, value);
    } else {
      o.apply(line, it->second.back());
    }
  }
  if (line.error.empty() && !line.fromJournals.empty()) line.error = FromJournalRefusal(found, line.run);
  if (line.error.empty() && line.expectRuns > 0 && line.fromJournals.empty()) {
    line.error = "параметр «--expect-runs»: только с --from-journal ФАЙЛ..., число работ сводного отчета";
  }
  if (line.error.empty() && line.xvfb) line.error = OwnDisplayRefusal(found, line);
  if (line.error.empty()) line.error = ReplayRefusal(found, line.run);
  if (line.error.empty() && !line.shrink.journal.empty()) line.error = ShrinkRefusal(found, line.shrink);
  if (line.error.empty() && line.shrink.journal.empty()) line.error = ShrinkOnlyRefusal(found);
  if (line.error.empty() && line.run.screenshotEvery && line.run.artifacts.empty()) {
    line.error = "параметр «--screenshot-every»: нужен --artifacts КАТАЛОГ, куда класть снимки";
  }
  if (!line.error.empty()) {
    line.action = CommandLine::Action::Error;
    return line;
  }
  if (!line.fromJournals.empty() && line.action == CommandLine::Action::Run) line.action = CommandLine::Action::FromJournal;
  if (!line.shrink.journal.empty() && line.action == CommandLine::Action::Run) {
    line.action = CommandLine::Action::Shrink;
    if (line.shrink.to.empty()) line.shrink.to = ShrunkName(line.shrink.journal);
  }
  line.platform = QtValue(found, "platform");
  line.display = QtValue(found, "display");
  // Nothing is written before the files are known to be distinct, nor
  // begun before what is saved at the end is known to be writable.
  const std::filesystem::path workDir = std::filesystem::current_path();
  std::vector<RunFile> files;
  if (line.action == CommandLine::Action::Run) files = FilesOfRun(line.run, workDir);
  if (line.action == CommandLine::Action::FromJournal) files = FilesOfReports(line.fromJournals, line.run, workDir);
  if (line.action == CommandLine::Action::Shrink) files = FilesOfShrink(line.shrink.journal, line.shrink.to, line.run, workDir);
  line.error = FilesClash(files);
  if (line.error.empty()) line.error = FilesUnwritable(files);
  if (!line.error.empty()) line.action = CommandLine::Action::Error;
  return line;
}

std::string HelpText(const std::string& programName) {
  std::string text = "Использование: " + ProgramName(programName) + " [параметры]\n";
  text +=
      "Держит занятыми программы списка Programs.sps: запускает их, нажимает в них клавиши,\n"
      "водит указатель и перезапускает их; пишет отчет о каждом запуске и остановке.\n\n"
      "Параметры:\n";
  constexpr std::size_t kNamesWidth = 22;
  for (const auto& o : kOwnOptions) {
    if (!o.help) continue;
    std::string names;
    for (const std::string& n : o.names) names += (names.empty() ? "" : ", ") + Dashed(n);
    if (o.valueName) names += std::string(" ") + o.valueName;
    const std::size_t width = utf8_text::CharacterCount(names);
    if (width < kNamesWidth) names.append(kNamesWidth - width, ' ');
    text += "  " + names + "  " + o.help + "\n";
  }
  text += "\nCtrl+Shift+Pause останавливает работу, как \"Остановка\", в каком бы окне ни был фокус.\n";
#ifdef _WIN32
  text +=
      "\nКод выхода: 0 - работа закончилась как обычно; 1 - запуск не удался (или Windows не создаёт\n"
      "окно программы, или журнал --from-journal не прочитан или в нем нет работы);\n";
#else
  text +=
      "\nКод выхода: 0 - работа закончилась как обычно; 1 - запуск не удался (или нет дисплея,\n"
      "или связь с дисплеем потеряна, или журнал --from-journal не прочитан или в нем нет работы);\n";
#endif
  text +=
      "2 - неверный параметр (или два параметра называют один файл, или отчет нельзя записать туда,\n"
      "    куда он назван, или журнал либо список --replay не годится);\n"
      "3 - при --start или --replay запущенная программа завершилась аварийно (сигнал или ненулевой код,\n"
      "    в том числе при закрытии), зависла, превысила предел --limit или программу не удалось запустить\n"
      "    (при --dry-run: не удалось бы);\n"
      "4 - отчет, журнал, отчет JUnit или HTML не удалось записать;\n"
      "при --shrink: 0 - сбой воспроизведен (и сокращен, насколько позволили пределы), 3 - не воспроизвелся\n"
      "    в K повторах из N, 2 - в журнале нечего сокращать (ничего не запущено);\n";
#ifdef _WIN32
  text += ConsoleStatus(CTRL_C_EVENT) +
          " - Ctrl+C в консоли, из которой программа запущена, остановил работу, как \"Остановка\";\n" +
          ConsoleStatus(CTRL_BREAK_EVENT) + " - Ctrl+Break в ней же; " + ConsoleStatus(CTRL_CLOSE_EVENT) +
          " - консоль закрыта; " + ConsoleStatus(CTRL_LOGOFF_EVENT) + " - выход из системы или выключение.\n";
#else
  text += "128+N - сигнал N (SIGTERM, SIGINT, SIGHUP) остановил работу, как \"Остановка\".\n";
#endif
#if TESSARIN_QT_WINDOW
  text += "\nПараметры Qt (-platform ИМЯ, -display ДИСПЛЕЙ и другие) передаются Qt.\n";
#endif
  return text;
}

bool TakesQtOptions() { return !std::empty(kQtOptions); }

std::string VersionText() { return "Tessarin " TESSARIN_VERSION "\n"; }

std::string ProgramName(const std::string& programPath) { return Utf8OfPath(PathFromUtf8(programPath).filename()); }
