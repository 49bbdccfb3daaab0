// The command line: the program's own options, Qt's options passed on, and
// what is refused.
#include <gtest/gtest.h>

#include "app/command_line.h"

namespace {

using Action = CommandLine::Action;

struct LineCase {
  friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  QStringList arguments;  // after the program's name
  Action action;
  bool quitWhenShown = false;
  QString platform = {};
  QString display = {};
  QString errorNames = {};  // what the refusal names
};

class CommandLineCases : public testing::TestWithParam<LineCase> {};

TEST_P(CommandLineCases, Parse) {
  const LineCase& c = GetParam();
  const CommandLine line = ParseCommandLine(QStringList{"/usr/bin/tessarin"} + c.arguments);
  EXPECT_EQ(line.action, c.action);
  EXPECT_EQ(line.quitWhenShown, c.quitWhenShown);
  EXPECT_EQ(line.platform, c.platform);
  EXPECT_EQ(line.display, c.display);
  if (c.action == Action::Error) {
    EXPECT_TRUE(line.error.contains(c.errorNames)) << line.error.toStdString();
    EXPECT_FALSE(line.error.contains('\n'));
  } else {
    EXPECT_TRUE(line.error.isEmpty());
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
        LineCase{"StrayArgument", {"log.txx"}, Action::Error, false, {}, {}, "«log.txx»"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineAnswers, HelpNamesEveryOptionInRussianAndVersionIsOneLine) {
  const QString help = HelpText("/usr/bin/tessarin");
  EXPECT_TRUE(help.startsWith("Использование: tessarin")) << help.toStdString();
  for (const char* option : {"-h, --help", "-v, --version", "--quit-when-shown", "-platform"}) {
    EXPECT_TRUE(help.contains(option)) << option;
  }
  EXPECT_TRUE(help.endsWith('\n'));
  EXPECT_TRUE(VersionText().startsWith("Tessarin "));
  EXPECT_EQ(VersionText().count('\n'), 1);
}

}  // namespace
