// The reports of a run that kept artifacts, from its journal: a crash's
// picture, output and core file go with that crash, in the JUnit XML's
// failed case and beside the failure in the HTML; the HTML inlines the
// pictures within its budget, the failures' first; a picture that could
// not be taken says why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "file_bytes.h"
#include "journal_lines.h"
#include "main/reports/html_report.h"
#include "main/reports/junit_report.h"
#include "platform/files/file_names.h"

namespace {

namespace fs = std::filesystem;

class ArtifactReports : public testing::Test {
 protected:
  void SetUp() override { fs::create_directories(folder); }
  void TearDown() override { fs::remove_all(folder); }
  // A file of the folder whose bytes a PNG's signature begins.
  std::string Png(const std::string& name, std::size_t bytes) {
    WriteBytes(folder / name, std::string("\x89PNG\r\n\x1a\n", 8) + std::string(bytes, 'p'));
    return Utf8OfPath(folder / name);
  }
  static std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  JournalLines Run() {
    JournalLines j;
    j.Add(0, 0, "start", JsonFields().Utf8("list", "L").Texts("commands", {"/bin/a", "/bin/b"}).Number("programs", 2));
    return j;
  }

  fs::path folder = fs::temp_directory_path() / ("tessarin-artifact-reports-" + std::to_string(getpid()));
};

TEST_F(ArtifactReports, ACrashsPictureOutputAndCoreGoWithItsFailedCase) {
  const std::string picture = Png("crash.png", 100), small = Png("crash-small.png", 50);
  const std::string output = Utf8OfPath(folder / "output.txt");
  WriteBytes(folder / "output.txt", "starting\nsegfault near <here> & there\n");
  JournalLines j = Run();
  j.Add(10, 1, "launch", JsonFields().Number("slot", 1).Text("command", "/bin/a").Number("result", 33).Number("pid", 7).Number("life", 1).Utf8("output", output));
  j.Add(12, 1, "launch", JsonFields().Number("slot", 2).Text("command", "/bin/b").Number("result", 34).Number("pid", 8).Number("life", 1));
  j.Add(900, 5, "exit", JsonFields().Number("slot", 1).Number("handle", 33).Number("pid", 7).Number("signal", 11).Flag("crash", true).Numbers("keys", {}).Utf8("core", "/var/core.7"));
  j.Add(910, 5, "picture", JsonFields().Utf8("why", "crash").Number("slot", 1).Number("handle", 33).Number("life", 1).Utf8("file", picture).Utf8("small", small).Number("width", 640).Number("height", 480));
  j.Add(1900, 9, "exit", JsonFields().Number("slot", 2).Number("handle", 34).Number("pid", 8).Number("code", 3).Flag("crash", true).Numbers("keys", {}));
  j.Add(1910, 9, "picture", JsonFields().Utf8("why", "crash").Number("slot", 2).Number("handle", 34).Number("life", 1).Utf8("error", "снимок экрана на Wayland недоступен"));
  const JournalRecord record = RecordOf(j.text);
  ASSERT_EQ(record.runs.at(0).crashes.size(), 2u);
  const Crash& first = record.runs[0].crashes[0];
  EXPECT_EQ(first.core, "/var/core.7");
  EXPECT_EQ(first.output, output);
  ASSERT_EQ(first.pictures.size(), 1u);
  EXPECT_EQ(first.pictures[0].file, picture);
  EXPECT_TRUE(record.runs[0].crashes[1].pictures.at(0).file.empty());

  const std::string junit = JunitXml(record);
  const auto firstCase = junit.find(".slot01\""), secondCase = junit.find(".slot02\"");
  ASSERT_NE(firstCase, std::string::npos);
  ASSERT_NE(secondCase, std::string::npos);
  const std::string a = junit.substr(firstCase, secondCase - firstCase), b = junit.substr(secondCase);
  EXPECT_NE(a.find("<system-out>[[ATTACHMENT|" + picture + "]]\n</system-out>"), std::string::npos) << a;
  EXPECT_NE(a.find("файл ядра: /var/core.7"), std::string::npos) << a;
  EXPECT_NE(a.find("segfault near &lt;here&gt; &amp; there\n</system-err>"), std::string::npos) << a;
  EXPECT_EQ(b.find("ATTACHMENT"), std::string::npos) << "none for the crash without a picture";
  EXPECT_NE(b.find("снимка нет: снимок экрана на Wayland недоступен"), std::string::npos) << b;

  const std::string html = HtmlReport(record);
  EXPECT_EQ(Count(html, "<img src=\"data:image/png;base64,"), 1u);
  EXPECT_NE(html.find("Файл ядра: /var/core.7"), std::string::npos);
  EXPECT_NE(html.find("segfault near &lt;here&gt; &amp; there"), std::string::npos);
  EXPECT_NE(html.find("Снимка нет: снимок экрана на Wayland недоступен"), std::string::npos);
}

// Forty pictures of 250 KB through a run and one crash's: the crash's is
// inlined first, the strip's until the page's 4 MiB are spent, the rest
// named by their files; one over 256 KiB is never inlined.
TEST_F(ArtifactReports, TheHtmlInlinesPicturesWithinItsBudgetTheFailuresFirst) {
  JournalLines j = Run();
  j.Add(10, 1, "launch", JsonFields().Number("slot", 1).Text("command", "/bin/a").Number("result", 33).Number("pid", 7));
  for (int i = 0; i < 40; ++i) {
    const std::string name = "every" + std::to_string(i);
    j.Add(100 + 1000 * i, 1 + i, "picture", JsonFields().Utf8("why", "every").Utf8("file", Png(name + ".png", 10)).Utf8("small", Png(name + "-small.png", 250000)).Number("width", 1024).Number("height", 768));
  }
  j.Add(50000, 50, "exit", JsonFields().Number("slot", 1).Number("handle", 33).Number("pid", 7).Number("signal", 6).Flag("crash", true).Numbers("keys", {}));
  j.Add(50010, 50, "picture", JsonFields().Utf8("why", "crash").Number("slot", 1).Number("handle", 33).Utf8("file", Png("c.png", 10)).Utf8("small", Png("c-small.png", 250000)).Number("width", 1024).Number("height", 768));
  j.Add(50020, 50, "picture", JsonFields().Utf8("why", "every").Utf8("file", Png("big.png", 10)).Utf8("small", Png("big-small.png", 300000)).Number("width", 1024).Number("height", 768));
  const std::string html = HtmlReport(RecordOf(j.text));
  const std::size_t inlined = Count(html, "<img src=\"data:image/png;base64,");
  const std::size_t each = 4 * ((250008 + 2) / 3);
  EXPECT_EQ(inlined, (4u << 20) / (each + 22)) << "as many as 4 MiB hold";
  const auto failure = html.find("<section class=\"failure\">");
  ASSERT_NE(failure, std::string::npos);
  EXPECT_NE(html.find("<img src=\"data:", failure), std::string::npos) << "the crash's, first";
  EXPECT_LT(html.size(), (4u << 20) + 200000) << "the page stays within its budget";
  // Each picture is named by its file still.
  for (const char* name : {"every39.png", "big.png", "c.png"}) EXPECT_NE(html.find(name), std::string::npos) << name;
}

}  // namespace
