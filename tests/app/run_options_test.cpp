// The options of a scripted run on the command line: what each sets, and
// the values refused, with the window's own messages for the minutes and an
// exit status of 2 for every refusal.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/start_up.h"
#include "command_lines.h"

namespace {

using Arguments = std::vector<std::string>;

// A row takes one of two forms. With an empty refusal the line must be taken and yield the
// expected options. With any text in refusal the line must be refused, and expected is not looked
// at, so refusal rows pass {} in its place.
struct OptionCase {
  // GoogleTest finds this friend by argument-dependent lookup when it prints a parameter. Without
  // it a failing row would be shown as the raw bytes of the struct instead of its name.
  friend void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  Arguments arguments;
  RunOptions expected = {};  // for a line that is taken
  std::string refusal = {};  // what a refused line says; empty when it is taken
};

// Starts from default options and lets the row change only the fields its arguments should set, so
// an option that disturbs another compared field fails its row. The parameter is a plain function
// pointer, so only lambdas without captures fit.
RunOptions With(void (*set)(RunOptions&)) {
  RunOptions options;
  set(options);
  return options;
}

// The lines are parsed in a folder of the test's own that holds the folder
// "build" a CI job saves its reports in: each output a line names may be
// written where it is named, as the command line checks.
class RunOptionCases : public testing::TestWithParam<OptionCase> {
 protected:
  void SetUp() override {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    work_ = std::filesystem::temp_directory_path() / ("tessarin-options-" + std::to_string(stamp));
    std::filesystem::create_directories(work_ / "build");
    before_ = std::filesystem::current_path();
    std::filesystem::current_path(work_);
  }
  void TearDown() override {
    std::filesystem::current_path(before_);
    std::filesystem::remove_all(work_);
  }

 private:
  std::filesystem::path work_, before_;
};

TEST_P(RunOptionCases, ParsedOrRefusedWithStatusTwo) {
  const OptionCase& c = GetParam();
  const CommandLine line = ParseAfter("tessarin", c.arguments);
  if (!c.refusal.empty()) {
    EXPECT_EQ(line.action, CommandLine::Action::Error);
    EXPECT_TRUE(Contains(line.error, c.refusal)) << line.error;
    EXPECT_EQ(AnswerBeforeWindow(line, "tessarin"), 2);
    return;
  }
  ASSERT_EQ(line.action, CommandLine::Action::Run) << line.error;
  const RunOptions& got = line.run;
  const RunOptions& want = c.expected;
  EXPECT_EQ(got.list, want.list);
  EXPECT_EQ(got.minutes, want.minutes);
  EXPECT_EQ(got.delay, want.delay);
  EXPECT_EQ(got.start, want.start);
  EXPECT_EQ(got.report, want.report);
  EXPECT_EQ(got.quitAtEnd, want.quitAtEnd);
  EXPECT_EQ(got.seed, want.seed);
  EXPECT_EQ(got.journal, want.journal);
  EXPECT_EQ(got.dryRun, want.dryRun);
  EXPECT_EQ(got.junit, want.junit);
  EXPECT_EQ(got.html, want.html);
  EXPECT_EQ(got.closeWaitMs, want.closeWaitMs);
  EXPECT_EQ(got.sample, want.sample);
  EXPECT_EQ(got.limits.rssKib, want.limits.rssKib);
  EXPECT_EQ(got.limits.handles, want.limits.handles);
  EXPECT_EQ(got.limits.gdi, want.limits.gdi);
  EXPECT_EQ(got.hangAfterS, want.hangAfterS);
  EXPECT_EQ(got.killHung, want.killHung);
  EXPECT_EQ(got.relaunchAfterCrash, want.relaunchAfterCrash);
  EXPECT_EQ(got.stopAfterFailures, want.stopAfterFailures);
  EXPECT_EQ(got.artifacts, want.artifacts);
  EXPECT_EQ(got.screenshotEvery, want.screenshotEvery);
  EXPECT_EQ(got.label, want.label);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunOptionCases,
    testing::Values(
        OptionCase{"NoneGiven", {}, RunOptions{}},
        OptionCase{"TheCiLine",
                   {"--list", "L", "--minutes", "1", "--delay", "0", "--start", "--seed", "7", "--journal", "J",
                    "--report", "R", "--quit-at-end"},
                   With([](RunOptions& o) {
                     o.list = "L", o.minutes = "1", o.delay = 0, o.start = true, o.seed = 7u, o.journal = "J";
                     o.report = "R", o.quitAtEnd = true;
                   })},
        OptionCase{"ReportsForCi", {"--junit", "build/junit.xml", "--html=Отчет (1).html"},
                   With([](RunOptions& o) { o.junit = "build/junit.xml", o.html = "Отчет (1).html"; })},
        OptionCase{"Sample", {"--sample"}, With([](RunOptions& o) { o.sample = true; })},
        // Sizes in bytes or with a unit, rounded up to whole KiB; any limits, in any order.
        OptionCase{"LimitsAll", {"--limit", "gdi=9000,handles=500,rss=1G"},
                   With([](RunOptions& o) { o.limits.rssKib = 1 << 20, o.limits.handles = 500, o.limits.gdi = 9000; })},
        OptionCase{"LimitRssMebibytes", {"--limit=rss=24MiB"}, With([](RunOptions& o) { o.limits.rssKib = 24576; })},
        OptionCase{"LimitRssKilobytes", {"--limit", "RSS=100k"}, With([](RunOptions& o) { o.limits.rssKib = 100; })},
        OptionCase{"LimitRssBytesRoundUp", {"--limit", "rss=1025"}, With([](RunOptions& o) { o.limits.rssKib = 2; })},
        OptionCase{"LimitHandlesAlone", {"--limit", "handles=1"}, With([](RunOptions& o) { o.limits.handles = 1; })},
        OptionCase{"LimitUnknownKind", {"--limit", "rss=1M,cpu=5"}, {}, "'cpu=5' не предел"},
        OptionCase{"LimitSizeWithoutNumber", {"--limit", "rss=M"}, {}, "'rss=M': размер памяти"},
        OptionCase{"LimitSizeOfBadUnit", {"--limit", "rss=5T"}, {}, "'rss=5T': размер памяти"},
        OptionCase{"LimitZero", {"--limit", "handles=0"}, {}, "'handles=0': предел бывает целым числом от 1"},
        OptionCase{"LimitNegative", {"--limit", "gdi=-4"}, {}, "'gdi=-4': предел"},
        OptionCase{"LimitEmpty", {"--limit="}, {}, "'' не предел"},
        OptionCase{"LimitTrailingComma", {"--limit", "rss=1M,"}, {}, "'' не предел"},
        // Hangs, and what a run does after a failure.
        OptionCase{"HangAfter", {"--hang-after", "12"}, With([](RunOptions& o) { o.hangAfterS = 12u; })},
        OptionCase{"HangAfterZeroTurnsItOff", {"--hang-after=0"}, With([](RunOptions& o) { o.hangAfterS = 0u; })},
        OptionCase{"HangAfterTooLong", {"--hang-after", "3601"}, {}, "«--hang-after»: '3601' не число секунд от 0 до 3600"},
        OptionCase{"HangAfterFraction", {"--hang-after", "1.5"}, {}, "'1.5' не число секунд"},
        OptionCase{"AfterFailures", {"--kill-hung", "--relaunch-after-crash", "--stop-after-failures", "3"},
                   With([](RunOptions& o) { o.killHung = true, o.relaunchAfterCrash = true, o.stopAfterFailures = 3; })},
        OptionCase{"StopAfterNoFailures", {"--stop-after-failures", "0"}, {}, "'0' не число сбоев от 1 до 1000000"},
        OptionCase{"StopAfterNegative", {"--stop-after-failures", "-2"}, {}, "'-2' не число сбоев"},
        OptionCase{"DryRunWithEquals", {"--dry-run", "--list=Программы.sps"},
                   With([](RunOptions& o) { o.dryRun = true, o.list = "Программы.sps"; })},
        // The minutes field takes what the start takes.
        OptionCase{"MinutesEmptyIsTheLongRun", {"--minutes="}, With([](RunOptions& o) { o.minutes = ""; })},
        OptionCase{"MinutesLeadingBlank", {"--minutes", " 5"}, With([](RunOptions& o) { o.minutes = " 5"; })},
        OptionCase{"MinutesHexadecimal", {"--minutes", "$A"}, With([](RunOptions& o) { o.minutes = "$A"; })},
        OptionCase{"MinutesZero", {"--minutes", "0"}, With([](RunOptions& o) { o.minutes = "0"; })},
        OptionCase{"MinutesLongest", {"--minutes", "7158278"}, With([](RunOptions& o) { o.minutes = "7158278"; })},
        OptionCase{"MinutesLetters", {"--minutes", "abc"}, {}, "«--minutes»: 'abc' is not a valid integer value"},
        OptionCase{"MinutesTrailingBlank", {"--minutes", "5 "}, {}, "'5 ' is not a valid integer value"},
        OptionCase{"MinutesNegative", {"--minutes", "-1"}, {}, "«--minutes»: время работы бывает от 0 до 7158278 минут, не -1"},
        OptionCase{"MinutesNegativeHexadecimal", {"--minutes", "$FFFFFFFF"}, {}, "от 0 до 7158278 минут, не -1"},
        OptionCase{"MinutesTooLong", {"--minutes", "7158279"}, {}, "A run of 7158279 minutes is too long"},
        // The delay is the track bar's whole seconds.
        OptionCase{"DelayEnds", {"--delay", "25"}, With([](RunOptions& o) { o.delay = 25; })},
        OptionCase{"DelayLeadingBlank", {"--delay", " 3"}, With([](RunOptions& o) { o.delay = 3; })},
        OptionCase{"DelayAboveTheBar", {"--delay", "26"}, {}, "«--delay»: задержка переключения бывает от 0 до 25"},
        OptionCase{"DelayNegative", {"--delay", "-1"}, {}, "«--delay»"},
        OptionCase{"DelayNoNumber", {"--delay", "3s"}, {}, "'3s' is not a valid integer value"},
        // The seed is a 32-bit number, in decimal.
        OptionCase{"SeedZero", {"--seed", "0"}, With([](RunOptions& o) { o.seed = 0u; })},
        OptionCase{"SeedHighest", {"--seed", "4294967295"}, With([](RunOptions& o) { o.seed = 4294967295u; })},
        OptionCase{"SeedTooHigh", {"--seed", "4294967296"}, {}, "«--seed»: '4294967296' не число"},
        OptionCase{"SeedNegative", {"--seed", "-1"}, {}, "«--seed»"},
        OptionCase{"SeedWithLetters", {"--seed", "7x"}, {}, "«--seed»"},
        OptionCase{"SeedMissing", {"--seed"}, {}, "«--seed» нет значения"},
        // The wait for a closing program, in milliseconds, up to a minute.
        OptionCase{"CloseWaitNone", {"--close-wait", "0"}, With([](RunOptions& o) { o.closeWaitMs = 0u; })},
        OptionCase{"CloseWaitLongest", {"--close-wait", "60000"}, With([](RunOptions& o) { o.closeWaitMs = 60000u; })},
        OptionCase{"CloseWaitTooLong", {"--close-wait", "60001"}, {},
                   "«--close-wait»: '60001' не число миллисекунд от 0 до 60000"},
        OptionCase{"CloseWaitInSeconds", {"--close-wait", "2s"}, {}, "«--close-wait»"},
        OptionCase{"CloseWaitNegative", {"--close-wait", "-5"}, {}, "«--close-wait»"},
        OptionCase{"FromJournalWithCloseWait", {"--from-journal", "J", "--junit", "X", "--close-wait", "5"}, {},
                   "«--close-wait» не сочетается"},
        // The artifacts' folder, and the pictures all through a run, which need it.
        OptionCase{"Artifacts", {"--artifacts", "Снимки"}, With([](RunOptions& o) { o.artifacts = "Снимки"; })},
        OptionCase{"ScreenshotsEverySecond", {"--artifacts", "A", "--screenshot-every", "1"},
                   With([](RunOptions& o) { o.artifacts = "A", o.screenshotEvery = 1u; })},
        OptionCase{"ScreenshotsEveryHour", {"--screenshot-every=3600", "--artifacts=A"},
                   With([](RunOptions& o) { o.artifacts = "A", o.screenshotEvery = 3600u; })},
        OptionCase{"ScreenshotsWithoutArtifacts", {"--screenshot-every", "5"}, {},
                   "«--screenshot-every»: нужен --artifacts КАТАЛОГ"},
        OptionCase{"ScreenshotsNever", {"--artifacts", "A", "--screenshot-every", "0"}, {},
                   "«--screenshot-every»: '0' не число секунд от 1 до 3600"},
        OptionCase{"ScreenshotsTooSeldom", {"--artifacts", "A", "--screenshot-every", "3601"}, {}, "от 1 до 3600"},
        OptionCase{"ScreenshotsInMinutes", {"--artifacts", "A", "--screenshot-every", "1m"}, {}, "«--screenshot-every»"},
        OptionCase{"EmptyArtifacts", {"--artifacts="}, {}, "«--artifacts»: пустое имя файла"},
        OptionCase{"FromJournalWithArtifacts", {"--from-journal", "J", "--html", "H", "--artifacts", "A"}, {},
                   "«--artifacts» не сочетается"},
        // The run's label, for the journal and the reports.
        OptionCase{"Label", {"--label", "узел 7.lab/shard-3"}, With([](RunOptions& o) { o.label = "узел 7.lab/shard-3"; })},
        OptionCase{"LabelEmpty", {"--label="}, {}, "«--label»: пустое имя работы"},
        OptionCase{"LabelWithATab", {"--label", "a\tb"}, {}, "«--label»: в имени работы управляющий символ"},
        OptionCase{"LabelNotUtf8", {"--label", "\xff"}, {}, "«--label»: имя работы не в UTF-8"},
        OptionCase{"LabelTooLong", {"--label", std::string(201, 'x')}, {}, "«--label»: имя работы длиннее 200"},
        OptionCase{"LabelMissing", {"--label"}, {}, "«--label» нет значения"},
        OptionCase{"FromJournalWithLabel", {"--from-journal", "J", "--junit", "X", "--label", "L"}, {},
                   "«--label» не сочетается с «--from-journal»"},
        // The runs a merge of journals should hold.
        OptionCase{"ExpectRunsWithoutJournals", {"--expect-runs", "4"}, {}, "«--expect-runs»: только с --from-journal"},
        OptionCase{"ExpectRunsNone", {"--from-journal", "J", "--junit", "X", "--expect-runs", "0"}, {},
                   "«--expect-runs»: '0' не число работ от 1 до 1000000"},
        OptionCase{"ExpectRunsTooMany", {"--from-journal", "J", "--junit", "X", "--expect-runs", "1000001"}, {},
                   "«--expect-runs»: '1000001' не число работ"},
        OptionCase{"ExpectRunsNegative", {"--from-journal", "J", "--junit", "X", "--expect-runs=-1"}, {},
                   "«--expect-runs»"},
        OptionCase{"ExpectRunsWithLetters", {"--from-journal", "J", "--junit", "X", "--expect-runs", "4x"}, {},
                   "«--expect-runs»"},
        OptionCase{"ExpectRunsMissing", {"--from-journal", "J", "--junit", "X", "--expect-runs"}, {},
                   "«--expect-runs» нет значения"},
        OptionCase{"EmptyJournal", {"--journal="}, {}, "«--journal»: пустое имя файла"},
        OptionCase{"EmptyReport", {"--report", ""}, {}, "«--report»: пустое имя файла"},
        OptionCase{"EmptyList", {"--list="}, {}, "«--list»"},
        OptionCase{"EmptyJunit", {"--junit="}, {}, "«--junit»: пустое имя файла"},
        OptionCase{"EmptyHtml", {"--html", ""}, {}, "«--html»: пустое имя файла"},
        OptionCase{"EmptyFromJournal", {"--from-journal=", "--html", "H"}, {}, "«--from-journal»: пустое имя файла"},
        OptionCase{"EmptyFromJournalAmongMany", {"--from-journal", "J1", "", "--html", "H"}, {},
                   "«--from-journal»: пустое имя файла"},
        OptionCase{"OneJournalTwice", {"--from-journal", "J1", "J2", "--from-journal", "./J1", "--html", "H"}, {},
                   "параметры «--from-journal J1» и «--from-journal ./J1» называют один и тот же файл"},
        OptionCase{"AJournalOnTheReport", {"--from-journal", "J1", "X", "--junit", "X"}, {},
                   "«--from-journal X» и «--junit X»"},
        OptionCase{"AJournalAfterTheOptionsEnd", {"--from-journal", "J1", "--junit", "X", "--", "J2"}, {},
                   "лишний аргумент «J2»"},
        OptionCase{"JunitMissing", {"--from-journal", "J", "--junit"}, {}, "«--junit» нет значения"},
        // The reports from a journal are made without a run and without a window.
        OptionCase{"FromJournalWithStart", {"--from-journal", "J", "--html", "H", "--start"}, {},
                   "«--start» не сочетается с «--from-journal»"},
        OptionCase{"FromJournalWithJournal", {"--journal", "J2", "--from-journal", "J", "--junit", "X"}, {},
                   "«--journal» не сочетается с «--from-journal»"},
        OptionCase{"FromJournalWithSeed", {"--from-journal", "J", "--junit", "X", "--seed", "7"}, {}, "«--seed»"},
        OptionCase{"FromJournalWithReport", {"--from-journal", "J", "--junit", "X", "--report", "R"}, {}, "«--report»"},
        OptionCase{"FromJournalWithQuitWhenShown", {"--from-journal", "J", "--junit", "X", "--quit-when-shown"}, {},
                   "«--quit-when-shown»"},
        // Where the window is not Qt's, its options are none of the program's.
        OptionCase{"FromJournalWithAQtOption", {"--from-journal", "J", "--html", "H", "-platform", "offscreen"}, {},
                   TakesQtOptions() ? "«-platform» не сочетается с «--from-journal»"
                                    : "неизвестный параметр «--platform»"},
        OptionCase{"FromJournalWithNoReport", {"--from-journal", "J"}, {}, "«--from-journal»: нужен --junit"},
        OptionCase{"FromJournalRefusalBeatsHelp", {"--help", "--from-journal", "J", "--dry-run"}, {}, "«--dry-run»"},
        OptionCase{"ValueForStart", {"--start=yes"}, {}, "«--start» не бывает значения"},
        // Files that are one: refused before anything is written.
        OptionCase{"JournalOnTheList", {"--list", "L", "--journal", "L"}, {},
                   "параметры «--list L» и «--journal L» называют один и тот же файл"},
        OptionCase{"ReportAndJournalByCase", {"--report", "out.txt", "--journal", "OUT.TXT"}, {},
                   "«--report out.txt» и «--journal OUT.TXT»"},
        OptionCase{"JournalOnTheUsualList", {"--journal", "programs.SPS"}, {},
                   "«--list» (без него Programs.sps) и «--journal programs.SPS»"},
        OptionCase{"FirstRefusalNamed", {"--delay", "99", "--seed", "x"}, {}, "«--delay»"},
        OptionCase{"RefusalBeatsHelp", {"--help", "--minutes", "x"}, {}, "«--minutes»"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunOptionHelp, EveryOptionIsListedWithItsValue) {
  const std::string help = HelpText("tessarin");
  for (const char* option : {"--list ФАЙЛ", "--minutes N", "--delay S", "--start", "--report ФАЙЛ", "--quit-at-end",
                             "--seed N", "--journal ФАЙЛ", "--dry-run", "--junit ФАЙЛ", "--html ФАЙЛ", "--close-wait MS",
                             "--from-journal ФАЙЛ...", "--expect-runs N", "--label ТЕКСТ", "--quit-when-shown", "--help", "--version"}) {
    EXPECT_TRUE(Contains(help, option)) << option;
  }
  EXPECT_TRUE(Contains(help, "Ctrl+Shift+Pause"));
  for (const char* status : {"0 -", "1 -", "2 -", "3 -", "4 -"}) EXPECT_TRUE(Contains(help, status)) << status;
}

}  // namespace
