// The real program watching whether its programs answer, under an X server
// of the test's own: a program that stops answering _NET_WM_PING at a key
// is journaled as hung within --hang-after and a second, is a failure of
// its own in JUnit and on the HTML timeline, leaves a picture of its window
// that both reports show, and ends the run with status 3; the same program answering again is journaled as answered; with
// --kill-hung its life ends at once and it is launched again; a program
// that lists no ping is not watched. A crashing program is launched again
// at the next tick with --relaunch-after-crash, and --stop-after-failures
// stops the run at its failure.
#include <gtest/gtest.h>
#include <signal.h>

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <string>
#include <vector>

#include "png_read.h"
#include "report_consumers.h"
#include "scripted_app.h"
#include "wait_for.h"

namespace {

namespace rc = report_consumers;

class ScriptedHangs : public ScriptedAppTest {
 protected:
  void TearDown() override {
    unsetenv("XHANG_FOR_MS");
    ScriptedAppTest::TearDown();
  }
  std::size_t Count(const char* event) const { return EventsNamed(ReadProgramJournal(work / "J"), event).size(); }
  // The first key that went to the launch's program.
  static std::int64_t FirstKeyMs(const std::vector<QJsonObject>& journal, std::int64_t handle) {
    for (const auto& k : EventsNamed(journal, "key")) {
      if (k["handle"].toInteger() == handle) return k["ms"].toInteger();
    }
    return -1;
  }
};

TEST_F(ScriptedHangs, AProgramThatStopsAnsweringIsAHangInTheJournalJunitAndHtml) {
  WriteList({Copy(XHANG_EXE, "xhang")});
  auto app = Start({"--list", "L", "--minutes", "1", "--delay", "0", "--start", "--journal", "J", "--junit",
                    "run.xml", "--html", "run.html", "--hang-after", "2", "--artifacts", "A", "--quit-at-end"});
  ASSERT_TRUE(WaitFor([&] { return Count("hang") >= 1 && Count("picture") >= 1; }, 20000)) << Err();
  const auto pid = static_cast<pid_t>(EventsNamed(ReadProgramJournal(work / "J"), "launch").at(0)["pid"].toInt());
  EXPECT_EQ(kill(pid, 0), 0) << "without --kill-hung the hung program lives on";
  Keys("ctrl+shift+Pause");
  EXPECT_EQ(app->WaitExit(15000), 3) << "a hang is a failure as a crash is: " << Err();

  const auto journal = ReadProgramJournal(work / "J");
  EXPECT_EQ(journal.front()["hang_after_ms"], 2000);
  const auto launch = EventsNamed(journal, "launch").at(0);
  const auto watch = EventsNamed(journal, "watch");
  ASSERT_EQ(watch.size(), 1u);
  EXPECT_EQ(watch[0]["answers"], "watched") << "its window lists _NET_WM_PING";
  const auto hangs = EventsNamed(journal, "hang");
  ASSERT_EQ(hangs.size(), 1u) << "one hang, however long it lasts";
  const auto& hang = hangs[0];
  EXPECT_EQ(hang["slot"], 1);
  EXPECT_EQ(hang["pid"].toInt(), pid);
  EXPECT_EQ(hang["handle"], launch["result"]);
  EXPECT_GT(hang["window"].toInteger(), 0);
  const std::int64_t keyMs = FirstKeyMs(journal, launch["result"].toInteger());
  ASSERT_GE(keyMs, 0) << "the key that hangs it went to it";
  // When the key reached the window the journal cannot tell (a loaded
  // machine delivered it 1.5 s after it was sent, and the window answered
  // until then): the hang counts from the window's last answer.
  EXPECT_GT(hang["ms"].toInteger(), keyMs) << "found after the key that hung it";
  EXPECT_GE(hang["ms"].toInteger() - hang["since"].toInteger(), 2000) << "not before --hang-after";
  EXPECT_LE(hang["ms"].toInteger() - hang["since"].toInteger(), 3000 + 300) << "within --hang-after and a second";
  EXPECT_TRUE(EventsNamed(journal, "answered").empty());

  // The hung window's picture, of its own size, taken at the next tick.
  const auto pictures = EventsNamed(journal, "picture");
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0]["why"], "hang");
  EXPECT_EQ(pictures[0]["slot"], 1);
  EXPECT_EQ(pictures[0]["handle"], launch["result"]);
  EXPECT_LE(pictures[0]["ms"].toInteger() - hang["ms"].toInteger(), 400);
  const std::string file = pictures[0]["file"].toString().toStdString();
  ASSERT_FALSE(file.empty()) << pictures[0]["error"].toString().toStdString();
  EXPECT_TRUE(file.ends_with("-slot01-life1-hang.png")) << file;
  const DecodedPng png = DecodePng(file);
  ASSERT_TRUE(png.ok) << png.error;
  EXPECT_EQ(png.width, 300) << "the window's size, not the screen's";
  EXPECT_EQ(png.height, 200);

  const auto junit = rc::JunitAsRead(work / "run.xml");
  ASSERT_FALSE(junit.contains("error")) << junit["error"];
  const auto& suite = junit["suites"][0];
  EXPECT_EQ(suite["failures"], 1);
  ASSERT_EQ(suite["cases"][0]["results"].size(), 1u);
  const auto& result = suite["cases"][0]["results"][0];
  EXPECT_EQ(result["kind"], "failure");
  EXPECT_EQ(result["type"], "hang");
  EXPECT_EQ(result["message"].get<std::string>().rfind("зависла: окно 0x", 0), 0u) << result["message"];
  EXPECT_NE(suite["cases"][0]["system_out"].get<std::string>().find("[[ATTACHMENT|" + file + "]]"), std::string::npos)
      << suite["cases"][0]["system_out"];

  const auto html = rc::HtmlAsRead(work / "run.html");
  ASSERT_FALSE(html.contains("error")) << html["error"];
  ASSERT_EQ(html["svgs"][0]["hangs"].size(), 1u) << "a band on the program's row";
  EXPECT_GE(html["svgs"][0]["hang_lengths"][0].get<int>(), 2000) << "as long as the silence, to the run's end";
  EXPECT_NE(html["svgs"][0]["hangs"][0].get<std::string>().find("не ответило"), std::string::npos);
  std::size_t inlined = 0;
  for (const auto& image : html["images"]) inlined += image["where"] == "failure" && image["inlined"] == true;
  EXPECT_EQ(inlined, 1u) << "the hung window's picture beside the hang: " << html["images"].dump();
}

TEST_F(ScriptedHangs, AProgramThatAnswersAgainIsJournaledAsAnsweredAndStillCounts) {
  setenv("XHANG_FOR_MS", "4500", 1);
  WriteList({Copy(XHANG_EXE, "xhang")});
  auto app = Start({"--list", "L", "--minutes", "1", "--delay", "0", "--start", "--journal", "J", "--junit",
                    "run.xml", "--html", "run.html", "--hang-after", "2", "--quit-at-end"});
  ASSERT_TRUE(WaitFor([&] { return Count("answered") >= 1; }, 20000)) << Err();
  Keys("ctrl+shift+Pause");
  EXPECT_EQ(app->WaitExit(15000), 3) << "a hang that ended counts too: " << Err();

  const auto journal = ReadProgramJournal(work / "J");
  const auto hangs = EventsNamed(journal, "hang");
  const auto answered = EventsNamed(journal, "answered");
  ASSERT_EQ(hangs.size(), 1u);
  ASSERT_EQ(answered.size(), 1u);
  EXPECT_EQ(answered[0]["since"], hangs[0]["since"]);
  EXPECT_EQ(answered[0]["window"], hangs[0]["window"]);
  EXPECT_GE(answered[0]["lasted_ms"].toInteger(), 3500) << "about the 4.5 s it slept";
  EXPECT_LE(answered[0]["lasted_ms"].toInteger(), 4500 + 2500);

  const auto html = rc::HtmlAsRead(work / "run.html");
  ASSERT_FALSE(html.contains("error")) << html["error"];
  ASSERT_EQ(html["svgs"][0]["hang_lengths"].size(), 1u);
  EXPECT_EQ(html["svgs"][0]["hang_lengths"][0].get<int>(), answered[0]["lasted_ms"].toInt());
  EXPECT_NE(html["svgs"][0]["hangs"][0].get<std::string>().find("затем ответило"), std::string::npos);
}

TEST_F(ScriptedHangs, KillHungEndsTheHungProgramAtOnceAndLaunchesItAgain) {
  WriteList({Copy(XHANG_EXE, "xhang")});
  auto app = Start({"--list", "L", "--minutes", "1", "--delay", "0", "--start", "--journal", "J", "--hang-after",
                    "2", "--kill-hung", "--quit-at-end"});
  ASSERT_TRUE(WaitFor([&] { return Count("launch") >= 2; }, 20000)) << Err();
  const auto before = ReadProgramJournal(work / "J");
  const auto firstPid = static_cast<pid_t>(EventsNamed(before, "launch").at(0)["pid"].toInt());
  Keys("ctrl+shift+Pause");
  EXPECT_EQ(app->WaitExit(15000), 3) << Err();

  const auto journal = ReadProgramJournal(work / "J");
  EXPECT_EQ(journal.front()["kill_hung"], true);
  const auto hang = EventsNamed(journal, "hang").at(0);
  EXPECT_EQ(hang["kill"], true);
  const auto launches = EventsNamed(journal, "launch");
  EXPECT_LE(launches.at(1)["ms"].toInteger() - hang["ms"].toInteger(), 1000) << "at the next tick, not at life's end";
  bool ended = false;
  for (const auto& e : EventsNamed(journal, "exit")) {
    if (e["pid"].toInt() == firstPid) {
      ended = true;
      EXPECT_EQ(e["crash"], false) << "the run ended it: the hang is the failure";
      EXPECT_EQ(e["after"], "kill") << "killed at once, as it would never close";
    }
  }
  EXPECT_TRUE(ended);
  EXPECT_NE(kill(firstPid, 0), 0) << "the hung program is gone";
}

TEST_F(ScriptedHangs, AProgramWhoseWindowListsNoPingIsNotWatched) {
  WriteList({Copy(XKEYLOG_EXE, "xkeylog")});
  setenv("XKEYLOG_FILE", (work / "keys.log").c_str(), 1);
  auto app = Start({"--list", "L", "--minutes", "1", "--delay", "0", "--start", "--journal", "J", "--quit-at-end"});
  ASSERT_TRUE(WaitFor([&] { return Count("watch") >= 1; }, 20000)) << Err();
  Keys("ctrl+shift+Pause");
  EXPECT_EQ(app->WaitExit(15000), 0) << Err();
  unsetenv("XKEYLOG_FILE");
  const auto journal = ReadProgramJournal(work / "J");
  EXPECT_EQ(journal.front()["hang_after_ms"], 5000) << "hangs are watched for by default";
  EXPECT_EQ(EventsNamed(journal, "watch").at(0)["answers"], "not watched");
  EXPECT_TRUE(EventsNamed(journal, "hang").empty());
}

TEST_F(ScriptedHangs, RelaunchAfterCrashLaunchesACrashedProgramAtTheNextTick) {
  WriteList({Copy(CRASHER_EXE, "crasher")});
  auto app = Start({"--list", "L", "--minutes", "1", "--delay", "0", "--start", "--journal", "J",
                    "--relaunch-after-crash", "--quit-at-end"});
  ASSERT_TRUE(WaitFor([&] { return Count("launch") >= 3; }, 20000)) << "one life per crash: " << Err();
  Keys("ctrl+shift+Pause");
  EXPECT_EQ(app->WaitExit(15000), 3) << Err();
  const auto journal = ReadProgramJournal(work / "J");
  EXPECT_EQ(journal.front()["relaunch_after_crash"], true);
  const auto crashes = Crashes(journal);
  const auto launches = EventsNamed(journal, "launch");
  ASSERT_GE(crashes.size(), 2u);
  for (std::size_t i = 0; i + 1 < launches.size() && i < crashes.size(); ++i) {
    EXPECT_LE(launches[i + 1]["ms"].toInteger() - crashes[i]["ms"].toInteger(), 400)
        << "the next life begins at the tick that found the crash";
  }
}

TEST_F(ScriptedHangs, StopAfterFailuresStopsTheRunAtTheNthFailure) {
  WriteList({Copy(CRASHER_EXE, "crasher")});
  auto app = Start({"--list", "L", "--minutes", "1", "--delay", "0", "--start", "--journal", "J",
                    "--relaunch-after-crash", "--stop-after-failures", "2", "--quit-at-end"});
  EXPECT_EQ(app->WaitExit(20000), 3) << "the run stops by itself, and the window closes: " << Err();
  const auto journal = ReadProgramJournal(work / "J");
  EXPECT_EQ(journal.front()["stop_after_failures"], 2);
  const auto stops = EventsNamed(journal, "stop");
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0]["by"], "failures");
  EXPECT_EQ(Crashes(journal).size(), 2u) << "stopped at the second crash, before a third";
}

}  // namespace
