// The HTML report's timeline drawn from a journal: each pause is a rect of
// its own with its own tooltip, also where one begins as the one before it
// ends, as the pauses after two launches in a row do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "journal_lines.h"
#include "main/reports/html_timeline.h"

namespace {

// The tooltips of the pause rects in the strip of pauses, in order.
std::vector<std::string> PauseTooltips(const std::string& svg) {
  std::vector<std::string> tooltips;
  const std::string rect = "<rect class=\"pause", title = "<title>";
  for (std::size_t at = svg.find(rect); at != std::string::npos; at = svg.find(rect, at + 1)) {
    if (svg.compare(at + rect.size(), 1, "\"") != 0 && svg.compare(at + rect.size(), 1, " ") != 0) continue;
    const std::size_t from = svg.find(title, at) + title.size();
    tooltips.push_back(svg.substr(from, svg.find("</title>", from) - from));
  }
  return tooltips;
}

TEST(HtmlTimeline, PausesThatTouchAreEachARectWithItsTooltip) {
  JournalLines j;
  j.Add(0, 0, "start", JsonFields().Number("programs", 3).Number("delay", 1));
  j.Add(1, 0, "launch", JsonFields().Number("slot", 1).Utf8("command", "a").Number("result", 33).Number("pid", 10));
  j.Add(1001, 0, "pause", JsonFields().Number("asked_ms", 1000).Number("lasted_ms", 1000).Flag("cut_short", false));
  j.Add(1001, 0, "launch", JsonFields().Number("slot", 2).Utf8("command", "b").Number("result", 34).Number("pid", 11));
  j.Add(2001, 0, "pause", JsonFields().Number("asked_ms", 1000).Number("lasted_ms", 1000).Flag("cut_short", false));
  // The journal's milliseconds, each rounded, make this one begin a
  // millisecond before the one before it ends.
  j.Add(2001, 0, "launch", JsonFields().Number("slot", 3).Utf8("command", "c").Number("result", 35).Number("pid", 12));
  j.Add(3001, 0, "pause", JsonFields().Number("asked_ms", 1000).Number("lasted_ms", 1001).Flag("cut_short", true));
  j.Add(5000, 10, "end");
  const JournalRecord record = RecordOf(j.text);
  ASSERT_EQ(record.runs.size(), 1u);
  EXPECT_EQ(record.runs[0].pauses.size(), 3u);

  EXPECT_EQ(PauseTooltips(TimelineSvg(record.runs[0])),
            (std::vector<std::string>{"пауза с 0:00.001, 1.000 с из 1.000", "пауза с 0:01.001, 1.000 с из 1.000",
                                      "пауза с 0:02.000, 1.001 с из 1.000, прервана клавишей остановки"}));
}

}  // namespace
