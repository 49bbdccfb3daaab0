// What a run keeps with --artifacts, by the real program under an X server
// of the test's own: a picture of the screen at each crash, decoded by
// libpng, named in the journal, inlined in the HTML report and linked from
// the failed case of the JUnit XML as junitparser reads it; pictures all
// through a run, as the HTML's strip; each life's output in a file of its
// own, its end in the failed case's system-err, and its cap; the core file
// that the system's settings keep.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "child_process.h"
#include "file_bytes.h"
#include "png_read.h"
#include "report_consumers.h"
#include "scripted_app.h"
#include "wait_for.h"

namespace {

namespace fs = std::filesystem;
namespace rc = report_consumers;

class ScriptedArtifacts : public ScriptedAppTest {
 protected:
  void TearDown() override {
    for (const char* name : {"XKEYLOG_CRASH_MS", "TALKER_LINES", "TALKER_PAD", "TALKER_LIVE_MS", "CRASHER_CORE"}) {
      unsetenv(name);
    }
    ScriptedAppTest::TearDown();
  }

  std::vector<QJsonObject> Journal() const { return ReadProgramJournal(work / "J"); }
  std::vector<QJsonObject> Pictures(const char* why) const {
    std::vector<QJsonObject> out;
    for (const auto& e : EventsNamed(Journal(), "picture")) {
      if (e["why"] == why) out.push_back(e);
    }
    return out;
  }
  // A run of a minute with the reports and the folder, stopped by the stop
  // key once what the test waits for is in the journal; its status.
  std::optional<int> RunUntil(const std::function<bool()>& done, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"--list", "L",           "--minutes", "1",      "--delay",     "0",
                                     "--start", "--journal",  "J",         "--junit", "run.xml",    "--html",
                                     "run.html", "--artifacts", "A",       "--quit-at-end"};
    args.insert(args.end(), more.begin(), more.end());
    auto app = Start(args);
    EXPECT_TRUE(WaitFor(done, 20000)) << Err();
    Keys("ctrl+shift+Pause");
    return app->WaitExit(15000);
  }
  static std::string Text(const QJsonObject& e, const char* key) { return e[key].toString().toStdString(); }
};

// A screen that shows nothing would hold one colour only.
bool HasSeveralColours(const DecodedPng& png) {
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i + 2 < png.rgb.size() && colours.size() < 3; i += 3 * 97) {
    colours.insert(png.rgb[i] << 16 | png.rgb[i + 1] << 8 | png.rgb[i + 2]);
  }
  return colours.size() >= 2;
}

TEST_F(ScriptedArtifacts, ACrashLeavesAPictureOfTheScreenThatTheJournalNamesTheHtmlInlinesAndJunitLinks) {
  const std::string crashing = Copy(XKEYLOG_EXE, "xkl-pic");
  setenv("XKEYLOG_CRASH_MS", "1500", 1);
  WriteList({crashing});
  EXPECT_EQ(RunUntil([&] { return !Pictures("crash").empty(); }), 3) << Err();

  const auto crashes = Crashes(Journal());
  const auto pictures = Pictures("crash");
  ASSERT_EQ(pictures.size(), crashes.size()) << "one picture for each crash";
  const QJsonObject& picture = pictures.at(0);
  EXPECT_EQ(picture["slot"], 1);
  EXPECT_EQ(picture["handle"], crashes.at(0)["handle"]);
  EXPECT_EQ(picture["life"], 1);
  const std::string file = Text(picture, "file"), small = Text(picture, "small");
  EXPECT_EQ(fs::path(file).parent_path(), work / "A");
  EXPECT_TRUE(fs::path(file).filename().string().ends_with("-slot01-life1-crash.png")) << file;

  const DecodedPng png = DecodePng(file);
  ASSERT_TRUE(png.ok) << png.error;
  EXPECT_EQ(png.width, 1024) << "the screen of the test's X server";
  EXPECT_EQ(png.height, 768);
  EXPECT_EQ(picture["width"], 1024);
  EXPECT_EQ(picture["height"], 768);
  EXPECT_TRUE(HasSeveralColours(png)) << "the simulator's window is on the screen";
  const DecodedPng smaller = DecodePng(small);
  ASSERT_TRUE(smaller.ok) << smaller.error;
  EXPECT_EQ(smaller.width, 320);
  EXPECT_EQ(smaller.height, 240);

  const auto html = rc::HtmlAsRead(work / "run.html");
  ASSERT_FALSE(html.contains("error")) << html["error"];
  EXPECT_TRUE(html["outside"].empty()) << html["outside"].dump();
  std::size_t inlined = 0;
  for (const auto& image : html["images"]) inlined += image["where"] == "failure" && image["inlined"] == true;
  EXPECT_EQ(inlined, crashes.size()) << html["images"].dump();
  EXPECT_NE(std::find(html["file_links"].begin(), html["file_links"].end(), "file://" + file),
            html["file_links"].end());

  const auto junit = rc::JunitAsRead(work / "run.xml");
  ASSERT_FALSE(junit.contains("error")) << junit["error"];
  const auto& failed = junit["suites"][0]["cases"][0];
  ASSERT_FALSE(failed["results"].empty());
  EXPECT_NE(failed["system_out"].get<std::string>().find("[[ATTACHMENT|" + file + "]]"), std::string::npos)
      << failed["system_out"];
}

// The pictures all through a run: every second or so, each one decodes,
// and the HTML shows them as a strip of small pictures.
TEST_F(ScriptedArtifacts, PicturesAllThroughARunMakeAStripAlongTheTimeline) {
  const std::string program = Copy(XKEYLOG_EXE, "xkl-every");
  setenv("XKEYLOG_FILE", (work / "keys.log").c_str(), 1);
  WriteList({program});
  EXPECT_EQ(RunUntil([&] { return Pictures("every").size() >= 3; }, {"--screenshot-every", "1"}), 0) << Err();

  const auto every = Pictures("every");
  ASSERT_GE(every.size(), 3u);
  for (const auto& picture : every) {
    EXPECT_FALSE(picture.contains("slot")) << "the run's own";
    const DecodedPng png = DecodePng(Text(picture, "file"));
    EXPECT_TRUE(png.ok && png.width == 1024 && png.height == 768) << Text(picture, "file") << png.error;
  }
  for (std::size_t i = 1; i < every.size(); ++i) {
    EXPECT_GE(every[i]["ms"].toInteger() - every[i - 1]["ms"].toInteger(), 1000) << "a second apart at least";
  }
  const auto html = rc::HtmlAsRead(work / "run.html");
  ASSERT_FALSE(html.contains("error")) << html["error"];
  std::size_t strip = 0;
  for (const auto& image : html["images"]) strip += image["where"] == "strip" && image["inlined"] == true;
  EXPECT_EQ(strip, every.size());
}

// Each life's output, both streams, in its own file; the failed case's
// system-err holds its last lines, the HTML shows them beside the failure.
TEST_F(ScriptedArtifacts, EachLifesOutputIsKeptAndTheFailedCaseHasItsLastLines) {
  const std::string talker = Copy(TALKER_EXE, "talker");
  setenv("TALKER_LINES", "40", 1);
  WriteList({talker});
  EXPECT_EQ(RunUntil([&] { return !Crashes(Journal()).empty(); }), 3) << Err();

  std::string whole;
  for (int i = 1; i <= 40; ++i) whole += "out " + std::to_string(i) + " \nerr " + std::to_string(i) + "\n";
  const auto launches = EventsNamed(Journal(), "launch");
  ASSERT_FALSE(launches.empty());
  std::set<std::string> files;
  for (const auto& launch : launches) {
    const std::string output = Text(launch, "output");
    files.insert(output);
    EXPECT_TRUE(fs::path(output).filename().string().ends_with(
        "-slot01-life" + std::to_string(launch["life"].toInt()) + "-output.txt"))
        << output;
    EXPECT_TRUE(WaitFor([&] { return ReadBytes(output) == whole; }, 5000)) << output << ":\n" << ReadBytes(output);
  }
  EXPECT_EQ(files.size(), launches.size()) << "a file for each life";

  const auto junit = rc::JunitAsRead(work / "run.xml");
  ASSERT_FALSE(junit.contains("error")) << junit["error"];
  const auto& failed = junit["suites"][0]["cases"][0];
  ASSERT_FALSE(failed["results"].empty());
  const std::string err = failed["system_err"].is_string() ? failed["system_err"].get<std::string>() : "";
  std::string last;
  for (int i = 31; i <= 40; ++i) last += "out " + std::to_string(i) + " \nerr " + std::to_string(i) + "\n";
  EXPECT_NE(err.find(last), std::string::npos) << "the last 20 lines:\n" << err;
  EXPECT_EQ(err.find("err 30\n"), std::string::npos) << "no more than the last 20 lines:\n" << err;
  EXPECT_NE(ReadBytes(work / "run.html").find("err 40\n"), std::string::npos) << "beside the failure in the HTML";
}

// Three megabytes: the file keeps the first and the last part, a line
// between them telling how much it left out, within its cap.
TEST_F(ScriptedArtifacts, AnOutputBeyondTheCapKeepsItsFirstAndLastPart) {
  const std::string talker = Copy(TALKER_EXE, "talker-big");
  setenv("TALKER_LINES", "3000", 1);
  setenv("TALKER_PAD", "1000", 1);
  WriteList({talker});
  EXPECT_EQ(RunUntil([&] { return !Crashes(Journal()).empty(); }), 3) << Err();
  const std::string output = Text(EventsNamed(Journal(), "launch").at(0), "output");
  ASSERT_TRUE(WaitFor([&] { return ReadBytes(output).ends_with("err 3000\n"); }, 5000)) << output;
  const std::string kept = ReadBytes(output);
  EXPECT_LE(kept.size(), std::size_t{1} << 20) << "the cap of a life's output";
  EXPECT_GE(kept.size(), (std::size_t{1} << 20) - 2048);
  EXPECT_TRUE(kept.starts_with("out 1 ...")) << kept.substr(0, 40);
  EXPECT_NE(kept.find("\n[… пропущено байт: "), std::string::npos);
}

// Where the system's settings make a core file in the program's folder, its
// crash names it; the test raises its own core size limit, never the
// system's settings.
TEST_F(ScriptedArtifacts, ACoreFileThatTheSystemKeepsIsNamedByTheCrash) {
  std::ifstream in("/proc/sys/kernel/core_pattern");
  std::string pattern;
  std::getline(in, pattern);
  if (pattern.empty() || pattern.front() == '|' || pattern.front() == '/') {
    GTEST_SKIP() << "this system's core_pattern keeps no core file in the program's folder: " << pattern;
  }
  rlimit before{};
  getrlimit(RLIMIT_CORE, &before);
  if (before.rlim_max == 0) GTEST_SKIP() << "the core size's hard limit is 0";
  rlimit raised = before;
  raised.rlim_cur = before.rlim_max;
  setrlimit(RLIMIT_CORE, &raised);
  setenv("CRASHER_CORE", "1", 1);
  // A program built with AddressSanitizer sets its own core size to 0 as it
  // starts, and what it launches inherits that: the program is told not to.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string sanitizerBefore = sanitizer ? sanitizer : "";
  setenv("ASAN_OPTIONS", (sanitizerBefore.empty() ? "" : sanitizerBefore + ":").append("disable_coredump=0").c_str(), 1);
  const std::string crasher = Copy(CRASHER_EXE, "crasher-core");
  WriteList({crasher});
  const auto status = RunUntil([&] { return !Crashes(Journal()).empty(); });
  if (sanitizer) {
    setenv("ASAN_OPTIONS", sanitizerBefore.c_str(), 1);
  } else {
    unsetenv("ASAN_OPTIONS");
  }
  setrlimit(RLIMIT_CORE, &before);
  EXPECT_EQ(status, 3) << Err();

  const auto crash = Crashes(Journal()).at(0);
  const std::string core = Text(crash, "core");
  ASSERT_FALSE(core.empty()) << "core_pattern " << pattern;
  EXPECT_EQ(fs::path(core).parent_path(), work);
  EXPECT_TRUE(fs::is_regular_file(core));
  const auto junit = rc::JunitAsRead(work / "run.xml");
  ASSERT_FALSE(junit.contains("error")) << junit["error"];
  EXPECT_NE(junit["suites"][0]["cases"][0]["results"][0]["text"].get<std::string>().find("файл ядра: " + core),
            std::string::npos);
}

}  // namespace
