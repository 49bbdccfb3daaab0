// The journal read back: every event line parsed with its fields, and any
// other line told with its number and reason, whatever its bytes, however
// the bytes arrive.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "platform/text/json_line.h"
#include "main/reports/journal_reader.h"

namespace {

namespace fs = std::filesystem;

// The sample event's rows: arrays of integers and nulls inside an array;
// anything else inside them makes the field no rows, and no other kind of
// array either.
TEST(JournalLine, RowsOfIntegersAndNullsAndWhatIsNoRows) {
  std::string why;
  const auto event = ParseJournalLine(
      R"({"event":"sample","slots":[[1,101,null,-1],[],[2]],"empty":[],"flat":[1,2],"texts":[["a"]],)"
      R"("deep":[[[1]]],"object":[[{"a":1}]],"mixed":[[1],2],"mixed2":[2,[1]],"real":[[1.5]]})",
      why);
  ASSERT_TRUE(event) << why;
  using Row = std::vector<std::optional<std::int64_t>>;
  ASSERT_TRUE(event->Rows("slots"));
  EXPECT_EQ(*event->Rows("slots"), (std::vector<Row>{{1, 101, std::nullopt, -1}, {}, {2}}));
  EXPECT_FALSE(event->Integers("slots") || event->Texts("slots")) << "rows are neither integers nor texts";
  EXPECT_TRUE(event->Rows("empty") && event->Rows("empty")->empty()) << "an empty array is rows too";
  EXPECT_FALSE(event->Rows("flat"));
  for (const char* none : {"texts", "deep", "object", "mixed", "mixed2", "real"}) {
    EXPECT_FALSE(event->Rows(none)) << none;
    EXPECT_FALSE(event->Integers(none)) << none;
  }
}

TEST(JournalLine, AnEventWithEveryKindOfField) {
  std::string why;
  const auto event = ParseJournalLine(
      R"({"ms":1200,"tick":6,"event":"exit","slot":1,"command":"Блокнот \"1\" <&>","pid":null,"crash":true,)"
      R"("keys":[81,87],"commands":["a","б"],"none":[],"big":18446744073709551615,"real":1.5,"deep":{"a":[1]}})",
      why);
  ASSERT_TRUE(event) << why;
  EXPECT_EQ(event->Name(), "exit");
  EXPECT_EQ(event->Integer("ms"), 1200);
  EXPECT_EQ(event->Integer("tick"), 6);
  EXPECT_EQ(event->Integer("slot"), 1);
  ASSERT_TRUE(event->Text("command"));
  EXPECT_EQ(*event->Text("command"), "Блокнот \"1\" <&>");
  EXPECT_TRUE(event->IsNull("pid"));
  EXPECT_FALSE(event->Integer("pid"));
  EXPECT_EQ(event->Flag("crash"), true);
  ASSERT_TRUE(event->Integers("keys"));
  EXPECT_EQ(*event->Integers("keys"), (std::vector<std::int64_t>{81, 87}));
  EXPECT_FALSE(event->Texts("keys"));
  ASSERT_TRUE(event->Texts("commands"));
  EXPECT_EQ(*event->Texts("commands"), (std::vector<std::string>{"a", "б"}));
  EXPECT_TRUE(event->Integers("none") && event->Texts("none")) << "an empty array is either";
  for (const char* other : {"big", "real", "deep"}) {
    ASSERT_TRUE(event->Find(other)) << other;
    EXPECT_EQ(event->Find(other)->kind, JournalValue::Kind::Other) << other;
  }
  EXPECT_FALSE(event->Find("missing"));
  EXPECT_EQ(event->Fields().size(), 13u);
}

TEST(JournalLine, TheJournalsOwnLinesReadBackAsWritten) {
  const std::string body = JsonFields()
                               .Text("command", "\xc1\xeb\xee\xea\xed\xee\xf2 \"1\"\\x")
                               .Utf8("stray", std::string("a\xff\x01", 3))
                               .Numbers("keys", {0, 255})
                               .Texts("commands", {"<&>", ""})
                               .Body();
  std::string why;
  const auto event = ParseJournalLine("{\"ms\":0,\"tick\":0,\"event\":\"launch\"" + body + "}", why);
  ASSERT_TRUE(event) << why;
  EXPECT_EQ(*event->Text("command"), "Блокнот \"1\"\\x");
  EXPECT_EQ(*event->Text("stray"), "a\xc3\xbf\x01") << "a stray byte as its own character";
  EXPECT_EQ(*event->Integers("keys"), (std::vector<std::int64_t>{0, 255}));
  EXPECT_EQ(*event->Texts("commands"), (std::vector<std::string>{"<&>", ""}));
}

TEST(JournalLine, ArraysOfMixedItemsAreNeitherAndTheLastOfTwoFieldsCounts) {
  std::string why;
  const auto event = ParseJournalLine(R"({"event":"kill","pids":[1,"2"],"more":[1,[2]],"slot":1,"slot":2})", why);
  ASSERT_TRUE(event) << why;
  EXPECT_FALSE(event->Integers("pids"));
  EXPECT_FALSE(event->Texts("pids"));
  EXPECT_FALSE(event->Integers("more"));
  EXPECT_EQ(event->Integer("slot"), 2);
}

struct BadLine {
  const char* name;
  std::string line;
  std::string why;
};

TEST(JournalLine, WhatIsNoEventIsRefusedWithItsReason) {
  const BadLine cases[] = {
      {"empty", "", "не JSON (байт 1)"},
      {"a number", "5", "не объект JSON"},
      {"an array", "[{\"event\":\"start\"}]", "не объект JSON"},
      {"a text", "\"start\"", "не объект JSON"},
      {"cut short", "{\"event\":\"start\",\"ms\":", "не JSON (байт 23)"},
      {"two objects", "{\"event\":\"a\"}{\"event\":\"b\"}", "не JSON (байт 14)"},
      {"no event", "{\"ms\":1,\"tick\":1}", "нет имени события"},
      {"an event that is no text", "{\"event\":5}", "нет имени события"},
      {"an empty name", "{\"event\":\"\"}", "нет имени события"},
      {"invalid UTF-8", "{\"event\":\"a\xff\"}", "не JSON (байт 12)"},
      {"a raw control character", "{\"event\":\"a\x01\"}", "не JSON (байт 12)"},
      {"a zero byte", std::string("{\"event\":\"a\0\"}", 14), "не JSON (байт 12)"},
      {"a lone surrogate", "{\"event\":\"\\ud800\"}", "не JSON (байт 17)"},
      {"garbage", "\x89PNG\r\n\x1a", "не JSON (байт 1)"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(ParseJournalLine(c.line, why)) << c.name;
    EXPECT_EQ(why, c.why) << c.name;
  }
}

TEST(JournalLine, DeepNestingIsPassedOverWithoutHarm) {
  const std::string deep = "{\"event\":\"x\",\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  std::string why;
  const auto event = ParseJournalLine(deep, why);
  ASSERT_TRUE(event) << why;
  EXPECT_EQ(event->Find("a")->kind, JournalValue::Kind::Array);
  EXPECT_TRUE(event->Find("a")->mixed);
}

// What a reader tells, as one line each: "event NAME" or "bad N: WHY".
struct Heard {
  std::vector<std::string> lines;
  JournalReader Reader() {
    return JournalReader(
        [this](const JournalEvent& e) { lines.push_back("event " + e.Name()); },
        [this](std::int64_t n, const std::string& why) { lines.push_back("bad " + std::to_string(n) + ": " + why); });
  }
};

TEST(JournalReaderTest, TheSameEventsAndBadLinesWhateverPiecesTheBytesComeIn) {
  const std::string journal =
      "{\"event\":\"start\"}\n"
      "not json\r\n"
      "\n"
      "   \r\n"
      "{\"event\":\"launch\"}\r\n"
      "{\"event\":\"key\"}\n"
      "{\"event\":\"end\"}";  // the last line without its line end
  const std::vector<std::string> expected = {"event start", "bad 2: не JSON (байт 2)", "event launch", "event key",
                                             "event end"};
  for (std::size_t piece : {journal.size(), std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
    Heard heard;
    JournalReader reader = heard.Reader();
    for (std::size_t i = 0; i < journal.size(); i += piece) reader.Feed(std::string_view(journal).substr(i, piece));
    reader.Finish();
    EXPECT_EQ(heard.lines, expected) << "pieces of " << piece;
    EXPECT_EQ(reader.Lines(), 7);
  }
}

TEST(JournalReaderTest, ALineTooLongIsToldAndTheNextLineIsReadAsEver) {
  Heard heard;
  JournalReader reader = heard.Reader();
  reader.Feed("{\"event\":\"start\"}\n{\"event\":\"x\",\"pad\":\"");
  const std::string chunk(64 * 1024, 'a');
  for (std::size_t sent = 0; sent <= JournalReader::kMaxLine; sent += chunk.size()) reader.Feed(chunk);
  reader.Feed("\"}\n{\"event\":\"end\"}\n");
  const std::string limit = std::to_string(JournalReader::kMaxLine);
  EXPECT_EQ(heard.lines,
            (std::vector<std::string>{"event start", "bad 2: строка длиннее " + limit + " байт", "event end"}));

  Heard cut;
  JournalReader last = cut.Reader();
  last.Feed(std::string(JournalReader::kMaxLine + 1, 'x'));
  last.Finish();
  EXPECT_EQ(cut.lines, (std::vector<std::string>{"bad 1: строка длиннее " + limit + " байт"}));
}

TEST(JournalReaderTest, AFileIsReadWholeAndAMissingOneGivesItsReason) {
  const fs::path dir = fs::temp_directory_path() /
                       ("tessarin-journal-reader-" + std::to_string(testing::UnitTest::GetInstance()->random_seed()));
  fs::create_directories(dir);
  std::string journal;
  for (int i = 0; i < 20000; ++i) journal += "{\"ms\":" + std::to_string(i) + ",\"event\":\"key\",\"vk\":65}\n";
  WriteBytes(dir / "J", journal);
  int events = 0;
  JournalReader reader([&](const JournalEvent& e) { events += e.Integer("ms") == events; }, {});
  EXPECT_EQ(ReadJournalFile(dir / "J", reader), "");
  EXPECT_EQ(events, 20000) << "every line, in order, across the pieces the file is read in";

  JournalReader none({}, {});
  EXPECT_FALSE(ReadJournalFile(dir / "missing", none).empty());
  fs::remove_all(dir);
}

}  // namespace
