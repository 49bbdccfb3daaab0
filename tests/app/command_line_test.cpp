// The command line: the program's own options, Qt's options passed on where
// the window is Qt's, and what is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "command_lines.h"

namespace {

using Action = CommandLine::Action;
using Arguments = std::vector<std::string>;

struct LineCase {
  friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  Arguments arguments;  // after the program's name
  Action action;
  bool quitWhenShown = false;
  std::string platform = {};
  std::string display = {};
  std::string errorNames = {};  // what the refusal names
};

void ExpectParsed(const LineCase& c) {
  const CommandLine line = ParseAfter("/usr/bin/tessarin", c.arguments);
  EXPECT_EQ(line.action, c.action);
  EXPECT_EQ(line.quitWhenShown, c.quitWhenShown);
  EXPECT_EQ(line.platform, c.platform);
  EXPECT_EQ(line.display, c.display);
  if (c.action == Action::Error) {
    EXPECT_TRUE(Contains(line.error, c.errorNames)) << line.error;
    EXPECT_FALSE(Contains(line.error, "\n"));
  } else {
    EXPECT_TRUE(line.error.empty());
  }
}

class CommandLineCases : public testing::TestWithParam<LineCase> {};

TEST_P(CommandLineCases, Parse) { ExpectParsed(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineCases,
    testing::Values(
        LineCase{"Nothing", {}, Action::Run},
        LineCase{"Help", {"--help"}, Action::Help},
        LineCase{"HelpShort", {"-h"}, Action::Help},
        LineCase{"HelpBeforeVersion", {"--version", "--help"}, Action::Help},
        LineCase{"Version", {"--version"}, Action::Version},
        LineCase{"VersionShort", {"-v"}, Action::Version},
        LineCase{"QuitWhenShown", {"--quit-when-shown"}, Action::Run, true},
        LineCase{"UnknownOption", {"--hours=5"}, Action::Error, false, {}, {}, "«--hours»"},
        LineCase{"UnknownSingleLetter", {"-x"}, Action::Error, false, {}, {}, "«-x»"},
        LineCase{"ValueMissing", {"--seed"}, Action::Error, false, {}, {}, "«--seed»"},
        LineCase{"ValueForASwitch", {"--help=yes"}, Action::Error, false, {}, {}, "«--help»"},
        LineCase{"StrayArgument", {"log.txx"}, Action::Error, false, {}, {}, "«log.txx»"},
        LineCase{"DoubleDashEndsTheOptions", {"--", "--help"}, Action::Error, false, {}, {}, "лишний аргумент «--help»"},
        LineCase{"DoubleDashAlone", {"--"}, Action::Run},
        LineCase{"LoneDashIsAnArgument", {"-"}, Action::Error, false, {}, {}, "лишний аргумент «-»"},
        LineCase{"UnknownBeatsAMissingValue", {"--hours", "--seed"}, Action::Error, false, {}, {}, "«--hours»"},
        LineCase{"UnknownCyrillicLetter", {"-ж"}, Action::Error, false, {}, {}, "неизвестный параметр «-ж»"},
        LineCase{"FromJournal", {"--from-journal", "J", "--html", "H"}, Action::FromJournal},
        LineCase{"FromJournalBothReports", {"--junit=X", "--from-journal=J", "--html=H"}, Action::FromJournal},
        LineCase{"HelpBeatsFromJournal", {"--from-journal", "J", "--html", "H", "--help"}, Action::Help},
        LineCase{"VersionBeatsFromJournal", {"--version", "--from-journal", "J", "--junit", "X"}, Action::Version}),
    [](const auto& info) { return std::string(info.param.name); });

// Qt's options, where the window is Qt's. A build without Qt (the Win32
// one) knows none of them: the first is refused as unknown, as any option
// of no known name is.
struct QtCase {
  friend void PrintTo(const QtCase& c, std::ostream* os) { *os << c.withQt.name; }
  LineCase withQt;
  const char* firstOption;  // as a refusal names it where Qt's options are unknown
};

class QtOptionCases : public testing::TestWithParam<QtCase> {};

TEST_P(QtOptionCases, ParseWhereTheWindowIsQts) {
  const LineCase& c = GetParam().withQt;
  if (TakesQtOptions()) {
    ExpectParsed(c);
  } else {
    ExpectParsed(LineCase{c.name, c.arguments, Action::Error, false, {}, {},
                          std::string("неизвестный параметр «") + GetParam().firstOption + "»"});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QtOptionCases,
    testing::Values(
        QtCase{{"QtPlatformOneDash", {"-platform", "offscreen", "--quit-when-shown"}, Action::Run, true, "offscreen"},
               "--platform"},
        QtCase{{"QtPlatformWithEquals", {"--platform=offscreen"}, Action::Run, false, "offscreen"}, "--platform"},
        QtCase{{"QtDisplay", {"-display", ":5"}, Action::Run, false, {}, ":5"}, "--display"},
        QtCase{{"QtSwitchesAndValues", {"-reverse", "-style", "fusion", "-sync"}, Action::Run}, "--reverse"},
        QtCase{{"QtValueMissing", {"-platform"}, Action::Error, false, {}, {}, "«-platform»"}, "--platform"},
        QtCase{{"TheLastValueCounts", {"-platform", "xcb", "--platform=offscreen"}, Action::Run, false, "offscreen"},
               "--platform"},
        QtCase{{"AValueMayBeginWithADash", {"-display", "-sync"}, Action::Run, false, {}, "-sync"}, "--display"},
        QtCase{{"FromJournalWithADisplay", {"--from-journal", "J", "--html", "H", "-display", ":5"}, Action::Error,
                false, {}, {}, "«-display»"},
               "--display"}),
    [](const auto& info) { return std::string(info.param.withQt.name); });

// The stops from outside the window that the help names with their
// statuses: the signals on Linux; on Windows the console's requests, and
// no signal, which Windows does not send.
TEST(CommandLineAnswers, HelpNamesTheStopsOfItsSystemWithTheirStatuses) {
  const std::string help = HelpText("tessarin");
#ifdef _WIN32
  const std::vector<std::string> named = {
      "\n130 - Ctrl+C в консоли, из которой программа запущена, остановил работу, как \"Остановка\";\n",
      "\n149 - Ctrl+Break в ней же; ", "; 129 - консоль закрыта; ", "; 143 - выход из системы или выключение.\n",
      "(или Windows не создаёт\nокно программы, "};
  const std::vector<std::string> absent = {"SIG", "128+N", "дисплей"};
#else
  const std::vector<std::string> named = {
      "\n128+N - сигнал N (SIGTERM, SIGINT, SIGHUP) остановил работу, как \"Остановка\".\n",
      "(или нет дисплея,\nили связь с дисплеем потеряна, "};
  const std::vector<std::string> absent = {"Ctrl+C", "Ctrl+Break", "консол"};
#endif
  for (const std::string& text : named) EXPECT_TRUE(Contains(help, text)) << text << "\n" << help;
  for (const std::string& text : absent) EXPECT_FALSE(Contains(help, text)) << text << "\n" << help;
  EXPECT_TRUE(Contains(help, "\nCtrl+Shift+Pause останавливает работу")) << "the stop key on both";
}

// --desktop names the window system on Linux, x11 or wayland and nothing
// else; Windows has one and knows no such option.
TEST(CommandLineDesktop, NamesAKindOrIsRefused) {
  struct Case {
    const char* name;
    Arguments arguments;
    std::string desktop;  // what is taken
    std::string refusal;  // what a refusal names; empty when taken
  };
#ifdef _WIN32
  const Case cases[] = {{"unknown on Windows", {"--desktop", "x11"}, {}, "неизвестный параметр «--desktop»"}};
#else
  const Case cases[] = {
      {"none given", {}, {}, {}},
      {"x11", {"--desktop", "x11"}, "x11", {}},
      {"wayland with equals", {"--desktop=wayland"}, "wayland", {}},
      {"the last one counts", {"--desktop", "x11", "--desktop", "wayland"}, "wayland", {}},
      {"a kind of no name", {"--desktop", "mir"}, {}, "параметр «--desktop»: «mir»: не x11 и не wayland"},
      {"names are lower case", {"--desktop", "X11"}, {}, "«X11»"},
      {"empty", {"--desktop="}, {}, "«--desktop»"},
      {"without its value", {"--desktop"}, {}, "«--desktop» нет значения"},
      {"not with reports from a journal", {"--from-journal", "J", "--html", "H", "--desktop", "x11"}, {},
       "«--desktop» не сочетается с «--from-journal»"},
  };
#endif
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandLine line = ParseAfter("tessarin", c.arguments);
    if (c.refusal.empty()) {
      EXPECT_EQ(line.action, Action::Run) << line.error;
      EXPECT_EQ(line.desktop, c.desktop);
    } else {
      EXPECT_EQ(line.action, Action::Error);
      EXPECT_TRUE(Contains(line.error, c.refusal)) << line.error;
    }
  }
#ifndef _WIN32
  EXPECT_TRUE(Contains(HelpText("tessarin"), "\n  --desktop ВИД           x11 или wayland")) << HelpText("tessarin");
#endif
}

// --replay names the journal it plays and starts at once; its run comes
// from the journal, so the options that would make another run go without
// it, and its own options go only with it.
TEST(CommandLineReplay, NamesTheJournalTheSlotAndTheSpeedOrIsRefused) {
  struct Case {
    const char* name;
    Arguments arguments;
    std::string refusal;  // what a refusal names; empty when taken
    std::optional<int> only = std::nullopt;
    std::optional<double> speed = std::nullopt;
  };
  const Case cases[] = {
      {"a journal", {"--replay", "J"}, {}},
      {"one slot", {"--replay", "J", "--replay-only", "16"}, {}, 16},
      {"a whole speed", {"--replay", "J", "--speed", "50"}, {}, {}, 50.0},
      {"a speed with decimals", {"--replay", "J", "--speed", "2.5"}, {}, {}, 2.5},
      {"a speed below 1", {"--replay", "J", "--speed=0.25"}, {}, {}, 0.25},
      {"the list and the outputs", {"--replay", "J", "--list", "L", "--journal", "J2", "--stop-after-failures", "1",
                                    "--hang-after", "2", "--close-wait", "100"}, {}},
      {"a speed of 0", {"--replay", "J", "--speed", "0"}, "'0' не множитель скорости больше 0 и не больше 50"},
      {"a speed beyond the bound", {"--replay", "J", "--speed", "50.5"}, "«--speed»"},
      {"a speed of no number", {"--replay", "J", "--speed", "2,5"}, "'2,5'"},
      {"a negative speed", {"--replay", "J", "--speed", "-2"}, "«--speed»"},
      {"a slot of 0", {"--replay", "J", "--replay-only", "0"}, "'0' не номер программы от 1 до 16"},
      {"a slot beyond the table", {"--replay", "J", "--replay-only", "17"}, "«--replay-only»"},
      {"a slot without a replay", {"--replay-only", "1"}, "«--replay-only» бывает только с «--replay»"},
      {"a speed without a replay", {"--speed", "2"}, "«--speed» бывает только с «--replay»"},
      {"minutes", {"--replay", "J", "--minutes", "1"}, "«--minutes» не сочетается с «--replay»"},
      {"a delay", {"--replay", "J", "--delay", "0"}, "«--delay» не сочетается с «--replay»"},
      {"a seed", {"--replay", "J", "--seed", "7"}, "«--seed» не сочетается с «--replay»"},
      {"a dry run", {"--replay", "J", "--dry-run"}, "«--dry-run» не сочетается с «--replay»"},
      {"lives ended by hangs", {"--replay", "J", "--kill-hung"}, "«--kill-hung» не сочетается"},
      {"lives ended by crashes", {"--replay", "J", "--relaunch-after-crash"}, "«--relaunch-after-crash»"},
      {"its own journal as the output", {"--replay", "J", "--journal", "J"}, "«--replay J»"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandLine line = ParseAfter("tessarin", c.arguments);
    if (c.refusal.empty()) {
      EXPECT_EQ(line.action, Action::Run) << line.error;
      EXPECT_EQ(line.run.replay, "J");
      EXPECT_EQ(line.run.replayOnly, c.only);
      EXPECT_EQ(line.run.speed, c.speed);
    } else {
      EXPECT_EQ(line.action, Action::Error);
      EXPECT_TRUE(Contains(line.error, c.refusal)) << line.error;
    }
  }
}

TEST(CommandLineShrink, NamesTheJournalItsBoundsAndOutputsOrIsRefused) {
  struct Case {
    const char* name;
    Arguments arguments;
    std::string refusal;  // what a refusal names; empty when taken
    std::string to = "run.shrunk.jsonl";
    int reproduce = 2, tries = 3;
    std::optional<std::size_t> failure = std::nullopt;
  };
  const Case cases[] = {
      {"a journal alone", {"--shrink", "run.jsonl"}, {}},
      {"its output named", {"--shrink", "run.jsonl", "--to", "short.jsonl"}, {}, "short.jsonl"},
      {"K of N", {"--shrink", "run.jsonl", "--reproduce", "3", "--tries", "5"}, {}, "run.shrunk.jsonl", 3, 5},
      {"one of one", {"--shrink", "run.jsonl", "--reproduce=1", "--tries=1"}, {}, "run.shrunk.jsonl", 1, 1},
      {"the third failure", {"--shrink", "run.jsonl", "--failure", "3"}, {}, "run.shrunk.jsonl", 2, 3, 3},
      {"its reports, journal, list and speed",
       {"--shrink", "run.jsonl", "--journal", "s.jsonl", "--junit", "x.xml", "--html", "h.html", "--list", "L",
        "--speed", "4", "--shrink-minutes", "5", "--shrink-replays", "100"},
       {}},
      {"more tries needed than made", {"--shrink", "run.jsonl", "--reproduce", "4"}, "больше, чем повторов --tries (3)"},
      {"no try", {"--shrink", "run.jsonl", "--tries", "0"}, "«0»: нужно целое число от 1 до 100"},
      {"a failure 0", {"--shrink", "run.jsonl", "--failure", "0"}, "«--failure»"},
      {"minutes of no number", {"--shrink", "run.jsonl", "--shrink-minutes", "1.5"}, "«--shrink-minutes»"},
      {"no replay", {"--shrink", "run.jsonl", "--shrink-replays", "-1"}, "«--shrink-replays»"},
      {"a run's option", {"--shrink", "run.jsonl", "--minutes", "1"}, "«--minutes» не сочетается с «--shrink»"},
      {"a start", {"--shrink", "run.jsonl", "--start"}, "«--start» не сочетается с «--shrink»"},
      {"a replay", {"--shrink", "run.jsonl", "--replay", "J"}, "не сочетается с «--shrink»"},
      {"its bounds without it", {"--tries", "2"}, "«--tries» нужен только при «--shrink ЖУРНАЛ»"},
      {"its output without it", {"--to", "x.jsonl"}, "«--to» нужен только при «--shrink ЖУРНАЛ»"},
      {"its output the journal", {"--shrink", "run.jsonl", "--to", "run.jsonl"}, "«--shrink run.jsonl» и «--to run.jsonl»"},
      {"the search's journal the journal", {"--shrink", "run.jsonl", "--journal", "run.jsonl"}, "«--journal run.jsonl»"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandLine line = ParseAfter("tessarin", c.arguments);
    if (c.refusal.empty()) {
      EXPECT_EQ(line.action, Action::Shrink) << line.error;
      EXPECT_EQ(line.shrink.journal, "run.jsonl");
      EXPECT_EQ(line.shrink.to, c.to);
      EXPECT_EQ(line.shrink.reproduce, c.reproduce);
      EXPECT_EQ(line.shrink.tries, c.tries);
      EXPECT_EQ(line.shrink.failure, c.failure);
    } else {
      EXPECT_EQ(line.action, Action::Error);
      EXPECT_TRUE(Contains(line.error, c.refusal)) << line.error;
    }
  }
}

// --xvfb: an X server of the program's own is the display of everything on
// Linux, so no other display or kind goes with it; Windows has none and
// says so, though the help does not offer it there.
TEST(CommandLineXvfb, IsTakenAloneOrRefused) {
  struct Case {
    const char* name;
    Arguments arguments;
    std::string refusal;  // what a refusal names; empty when taken
  };
#ifdef _WIN32
  const Case cases[] = {{"none on Windows", {"--xvfb"}, "параметр «--xvfb»: своего X-сервера на Windows нет"}};
#else
  const Case cases[] = {
      {"alone", {"--xvfb"}, {}},
      {"with x11", {"--xvfb", "--desktop", "x11"}, {}},
      {"with a platform of the user's", {"--xvfb", "-platform", "offscreen"}, {}},
      {"not with wayland", {"--desktop", "wayland", "--xvfb"}, "«--xvfb» не сочетается с «--desktop wayland»"},
      {"not with another display", {"--xvfb", "-display", ":5"}, "«--xvfb» не сочетается с «-display»"},
      {"a switch", {"--xvfb=1"}, "«--xvfb» не бывает значения"},
      {"not with reports from a journal", {"--from-journal", "J", "--html", "H", "--xvfb"},
       "«--xvfb» не сочетается с «--from-journal»"},
  };
#endif
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandLine line = ParseAfter("tessarin", c.arguments);
    if (c.refusal.empty()) {
      EXPECT_EQ(line.action, Action::Run) << line.error;
      EXPECT_TRUE(line.xvfb);
    } else {
      EXPECT_EQ(line.action, Action::Error);
      EXPECT_TRUE(Contains(line.error, c.refusal)) << line.error;
    }
  }
#ifdef _WIN32
  EXPECT_FALSE(Contains(HelpText("tessarin"), "--xvfb")) << HelpText("tessarin");
#else
  EXPECT_TRUE(Contains(HelpText("tessarin"), "\n  --xvfb                  работать на своем X-сервере")) << HelpText("tessarin");
#endif
}

// --from-journal names the journal; the reports it makes are the ones a
// run would write.
TEST(CommandLineFromJournal, NamesTheJournalAndTheReports) {
  const CommandLine line = ParseAfter("tessarin", {"--from-journal", "журнал.jsonl", "--junit", "j.xml", "--html", "r.html"});
  ASSERT_EQ(line.action, Action::FromJournal) << line.error;
  EXPECT_EQ(line.fromJournals, std::vector<std::string>{"журнал.jsonl"});
  EXPECT_EQ(line.run.junit, "j.xml");
  EXPECT_EQ(line.run.html, "r.html");
  EXPECT_EQ(ParseAfter("tessarin", {"--junit", "j.xml"}).action, Action::Run) << "the reports of a run";
}

// Many journals, by the option given again and by the arguments after it
// that are no options; all of them, in their order, none dropped.
TEST(CommandLineFromJournal, TakesManyJournalsInTheirOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> journals;
    std::uint32_t expectRuns = 0;
  };
  const Case cases[] = {
      {"one", {"--from-journal", "a.jsonl", "--junit", "X"}, {"a.jsonl"}},
      {"several after one option", {"--from-journal", "a.jsonl", "b.jsonl", "c.jsonl", "--junit", "X"},
       {"a.jsonl", "b.jsonl", "c.jsonl"}},
      {"the option repeated", {"--from-journal", "a.jsonl", "--junit", "X", "--from-journal=b.jsonl"},
       {"a.jsonl", "b.jsonl"}},
      {"both", {"--html", "H", "--from-journal", "a", "b", "--from-journal", "c", "d", "--junit", "X", "--expect-runs", "9"},
       {"a", "b", "c", "d"}, 9},
      {"the last ones", {"--junit", "X", "--from-journal", "a", "журнал б"}, {"a", "журнал б"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandLine line = ParseAfter("tessarin", c.arguments);
    ASSERT_EQ(line.action, Action::FromJournal) << line.error;
    EXPECT_EQ(line.fromJournals, c.journals);
    EXPECT_EQ(line.run.junit, "X");
    EXPECT_EQ(line.expectRuns, c.expectRuns);
  }
  EXPECT_EQ(ParseAfter("tessarin", {"--list", "a", "b", "--junit", "X"}).error, "лишний аргумент «b»")
      << "an option of one value takes no more";
}

// The help of each option starts in the same column, counted in letters.
TEST(CommandLineAnswers, HelpColumnsAlignWhateverTheLettersOfTheValueName) {
  const std::string help = HelpText("tessarin");
  EXPECT_TRUE(Contains(help, "\n  --list ФАЙЛ             список программ")) << help;
  EXPECT_TRUE(Contains(help, "\n  --start                 быстрый запуск")) << help;
}

}  // namespace
