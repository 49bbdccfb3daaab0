// The texts both reports share: markup escaping that any bytes survive,
// the run's clock, how a program ended; and the reports' files, written
// with the safe write and refused as the report's file is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "file_bytes.h"
#include "journal_lines.h"
#include "main/reports/html_report.h"
#include "main/reports/html_timeline.h"
#include "main/reports/junit_report.h"
#include "main/reports/report_text.h"
#include "platform/errors/exceptions.h"

namespace {

namespace fs = std::filesystem;

// The attribute text is what Escaped must give, the element text what EscapedText must give.
struct EscapeCase {
  const char* name;
  std::string text, attribute, element;
};

// An XML parser turns a bare tab or line end in an attribute into a space, so there they become
// character references. In an element it keeps tabs and LF but turns CR into LF, so only CR is
// escaped.
TEST(ReportText, EscapedForAttributesAndElementsWhateverTheBytes) {
  const std::string fffd = "\xef\xbf\xbd";
  // A well-formed character that is not allowed gives one replacement character, so the two
  // noncharacters of three bytes each give two. Ill-formed input gives one for each byte: the
  // surrogate's three bytes give three. U+00A0, just past the C1 controls, is kept.
  const EscapeCase cases[] = {
      {"plain", "xterm -e top", "xterm -e top", "xterm -e top"},
      {"markup", "<a href=\"x\">&'", "&lt;a href=&quot;x&quot;&gt;&amp;&#39;",
       "&lt;a href=&quot;x&quot;&gt;&amp;&#39;"},
      {"Cyrillic and astral", "Блокнот \xf0\x9f\x98\x80", "Блокнот \xf0\x9f\x98\x80", "Блокнот \xf0\x9f\x98\x80"},
      {"line ends and tabs", "a\r\nb\tc", "a&#13;&#10;b&#9;c", "a&#13;\nb\tc"},
      {"controls", std::string("\0\x01\x1f\x7f", 4), fffd + fffd + fffd + fffd, fffd + fffd + fffd + fffd},
      {"C1 controls", "\xc2\x80\xc2\x9f\xc2\xa0", fffd + fffd + "\xc2\xa0", fffd + fffd + "\xc2\xa0"},
      {"noncharacters", "\xef\xbf\xbe\xef\xbf\xbf", fffd + fffd, fffd + fffd},
      {"stray bytes", "a\xff\xc3", "a" + fffd + fffd, "a" + fffd + fffd},
      {"an overlong form", "\xc0\xaf", fffd + fffd, fffd + fffd},
      {"a surrogate", "\xed\xa0\x80", fffd + fffd + fffd, fffd + fffd + fffd},
      {"cut short", "\xd0", fffd, fffd},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Escaped(c.text), c.attribute) << c.name;
    EXPECT_EQ(EscapedText(c.text), c.element) << c.name;
  }
}

// Parts of a second are cut off, not rounded: 59999 ms is still 0:59. 4502000 ms is 4502 s, which
// is 75 * 60 + 2, and a negative time counts as zero.
TEST(ReportText, TheRunsClockAndSeconds) {
  EXPECT_EQ(ClockText(0), "0:00");
  EXPECT_EQ(ClockText(59999), "0:59");
  EXPECT_EQ(ClockText(60000), "1:00");
  EXPECT_EQ(ClockText(4502000), "75:02") << "minutes go on past the hour";
  EXPECT_EQ(ClockText(-5), "0:00");
  EXPECT_EQ(ClockTextMs(5120), "0:05.120");
  EXPECT_EQ(ClockTextMs(3723004), "62:03.004");
  EXPECT_EQ(SecondsText(61204), "61.204");
  EXPECT_EQ(SecondsText(7), "0.007");
}

TEST(ReportText, HowAProgramEnded) {
  EXPECT_EQ(ExitText({true, 11}), "сигнал 11 (SIGSEGV)");
  EXPECT_EQ(ExitText({true, 6}), "сигнал 6 (SIGABRT)");
  EXPECT_EQ(ExitText({true, 64}), "сигнал 64");
  EXPECT_EQ(ExitText({true, 0}), "сигнал 0");
  EXPECT_EQ(ExitText({false, 2}), "код выхода 2");
  EXPECT_EQ(ExitText({false, -1}), "код выхода -1");
  // Windows' status codes in hexadecimal, with what they mean where known.
  EXPECT_EQ(ExitText({false, 3221225477LL}), "код выхода 0xC0000005 (нарушение доступа)");
  EXPECT_EQ(ExitText({false, 0xC00000FD}), "код выхода 0xC00000FD (переполнение стека)");
  EXPECT_EQ(ExitText({false, 0x80000003}), "код выхода 0x80000003 (точка останова)");
  EXPECT_EQ(ExitText({false, 0xC0001234}), "код выхода 0xC0001234") << "a status the table does not know";
  EXPECT_EQ(ExitText({false, 0x80070005}), "код выхода 2147942405 (0x80070005)") << "an HRESULT is no status";
  Crash closing;
  closing.cause = {false, 0xC0000409};
  closing.whileClosing = true;
  EXPECT_EQ(CrashCauseText(closing), "код выхода 0xC0000409 (переполнение буфера в стеке) при закрытии");
  EXPECT_EQ(LaunchFailureText({1, "x", 0, 0, 2, ""}), "запуск не удался, код 2");
  EXPECT_EQ(LaunchFailureText({1, "x", 0, 0, 2, "Файл не найден"}), "запуск не удался, код 2: Файл не найден");
  EXPECT_EQ(KeysText({}), "нет");
  EXPECT_EQ(KeysText({"Q", "ENTER"}), "Q ENTER");
}

// The limit counts the ellipsis: 4 leaves room for three letters of "Блокнот", and 10 for the nine
// of "программа". A limit of 1 leaves the ellipsis alone, and 0 leaves nothing.
TEST(ReportText, ALabelIsShortenedToItsEndByCharactersNotBytes) {
  EXPECT_EQ(Shortened("Блокнот", 7), "Блокнот");
  EXPECT_EQ(Shortened("Блокнот", 4), "…нот");
  EXPECT_EQ(Shortened("/tmp/run/программа", 10), "…программа");
  EXPECT_EQ(Shortened("Блокнот", 1), "…");
  EXPECT_EQ(Shortened("ab", 0), "");
  EXPECT_EQ(Shortened("", 3), "");
}

TEST(ReportFiles, WrittenWithTheSafeWriteAndRefusedAsTheReportIs) {
  const fs::path dir = fs::temp_directory_path() / "tessarin-report-files-test";
  // The folder's name is fixed, so whatever a run that broke off left behind is cleared first.
  fs::remove_all(dir);
  fs::create_directories(dir);
  JournalLines j;
  j.Add(0, 0, "start", JsonFields().Utf8("list", "L").Texts("commands", {"one"}));
  const JournalRecord record = RecordOf(j.text);

  WriteJunitReport(record, dir / "junit.xml", "junit.xml");
  WriteHtmlReport(record, dir / "report.html", "report.html");
  EXPECT_EQ(ReadBytes(dir / "junit.xml"), JunitXml(record));
  EXPECT_EQ(ReadBytes(dir / "report.html"), HtmlReport(record));
  try {
    // The path says where to write, and the last argument is the name the message shows, so the
    // temporary folder does not appear in it.
    WriteJunitReport(record, dir / "missing" / "junit.xml", "missing/junit.xml");
    ADD_FAILURE() << "no folder, no file";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file missing/junit.xml");
  }
  EXPECT_THROW(WriteHtmlReport(record, dir / "missing" / "r.html", "r.html"), EFCreateError);
  fs::remove_all(dir);
}

TEST(ReportFiles, AJournalWithoutARunStillGivesBothFiles) {
  // The first line is not JSON. The second is, but its event comes before any start and so belongs
  // to no run.
  const JournalRecord record = RecordOf("not a journal\n{\"event\":\"key\"}\n");
  const std::string junit = JunitXml(record);
  EXPECT_NE(junit.find("<testsuites name=\"tessarin\" tests=\"0\""), std::string::npos) << junit;
  const std::string html = HtmlReport(record);
  EXPECT_NE(html.find("В журнале нет ни одного прогона."), std::string::npos);
  EXPECT_NE(html.find("строка 1: не JSON (байт "), std::string::npos) << "the bad lines are named";
}

}  // namespace
