// The command line: the program's own options, Qt's options passed on, and
// what is refused.
#include <gtest/gtest.h>

#include <algorithm>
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

class CommandLineCases : public testing::TestWithParam<LineCase> {};

TEST_P(CommandLineCases, Parse) {
  const LineCase& c = GetParam();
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
        LineCase{"QtPlatformOneDash", {"-platform", "offscreen", "--quit-when-shown"}, Action::Run, true, "offscreen"},
        LineCase{"QtPlatformWithEquals", {"--platform=offscreen"}, Action::Run, false, "offscreen"},
        LineCase{"QtDisplay", {"-display", ":5"}, Action::Run, false, {}, ":5"},
        LineCase{"QtSwitchesAndValues", {"-reverse", "-style", "fusion", "-sync"}, Action::Run},
        LineCase{"UnknownOption", {"--hours=5"}, Action::Error, false, {}, {}, "«--hours»"},
        LineCase{"UnknownSingleLetter", {"-x"}, Action::Error, false, {}, {}, "«-x»"},
        LineCase{"ValueMissing", {"-platform"}, Action::Error, false, {}, {}, "«-platform»"},
        LineCase{"ValueForASwitch", {"--help=yes"}, Action::Error, false, {}, {}, "«--help»"},
        LineCase{"StrayArgument", {"log.txx"}, Action::Error, false, {}, {}, "«log.txx»"},
        LineCase{"DoubleDashEndsTheOptions", {"--", "--help"}, Action::Error, false, {}, {}, "лишний аргумент «--help»"},
        LineCase{"DoubleDashAlone", {"--"}, Action::Run},
        LineCase{"LoneDashIsAnArgument", {"-"}, Action::Error, false, {}, {}, "лишний аргумент «-»"},
        LineCase{"TheLastValueCounts", {"-platform", "xcb", "--platform=offscreen"}, Action::Run, false, "offscreen"},
        LineCase{"AValueMayBeginWithADash", {"-display", "-sync"}, Action::Run, false, {}, "-sync"},
        LineCase{"UnknownBeatsAMissingValue", {"--hours", "--seed"}, Action::Error, false, {}, {}, "«--hours»"},
        LineCase{"UnknownCyrillicLetter", {"-ж"}, Action::Error, false, {}, {}, "неизвестный параметр «-ж»"},
        LineCase{"FromJournal", {"--from-journal", "J", "--html", "H"}, Action::FromJournal},
        LineCase{"FromJournalBothReports", {"--junit=X", "--from-journal=J", "--html=H"}, Action::FromJournal},
        LineCase{"HelpBeatsFromJournal", {"--from-journal", "J", "--html", "H", "--help"}, Action::Help},
        LineCase{"VersionBeatsFromJournal", {"--version", "--from-journal", "J", "--junit", "X"}, Action::Version},
        LineCase{"FromJournalWithADisplay", {"--from-journal", "J", "--html", "H", "-display", ":5"}, Action::Error,
                 false, {}, {}, "«-display»"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineAnswers, HelpNamesEveryOptionInRussianAndVersionIsOneLine) {
  const std::string help = HelpText("/usr/bin/tessarin");
  EXPECT_TRUE(help.starts_with("Использование: tessarin")) << help;
  for (const char* option : {"-h, --help", "-v, --version", "--quit-when-shown", "-platform"}) {
    EXPECT_TRUE(Contains(help, option)) << option;
  }
  EXPECT_TRUE(help.ends_with('\n'));
  const std::string version = VersionText();
  EXPECT_TRUE(version.starts_with("Tessarin "));
  EXPECT_EQ(std::count(version.begin(), version.end(), '\n'), 1);
}

// --from-journal names the journal; the reports it makes are the ones a
// run would write.
TEST(CommandLineFromJournal, NamesTheJournalAndTheReports) {
  const CommandLine line = ParseAfter("tessarin", {"--from-journal", "журнал.jsonl", "--junit", "j.xml", "--html", "r.html"});
  ASSERT_EQ(line.action, Action::FromJournal) << line.error;
  EXPECT_EQ(line.fromJournal, "журнал.jsonl");
  EXPECT_EQ(line.run.junit, "j.xml");
  EXPECT_EQ(line.run.html, "r.html");
  EXPECT_EQ(ParseAfter("tessarin", {"--junit", "j.xml"}).action, Action::Run) << "the reports of a run";
}

// The help of each option starts in the same column, counted in letters.
TEST(CommandLineAnswers, HelpColumnsAlignWhateverTheLettersOfTheValueName) {
  const std::string help = HelpText("tessarin");
  EXPECT_TRUE(Contains(help, "\n  --list ФАЙЛ             список программ")) << help;
  EXPECT_TRUE(Contains(help, "\n  --start                 быстрый запуск")) << help;
}

}  // namespace
