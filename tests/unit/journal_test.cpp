// The journal's lines: JSON whatever the texts hold, written whole and at
// once, and a file that cannot be written refused with its reason.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "file_bytes.h"
#include "main/run/journal.h"
#include "platform/errors/exceptions.h"
#include "platform/text/cp1251.h"
#ifndef _WIN32
#include "fifo.h"
#endif

namespace {

namespace fs = std::filesystem;

struct JsonCase {
  const char* name;
  std::string text;
  std::string json;
};

TEST(JournalJson, TextsBecomeJsonStrings) {
  const JsonCase cases[] = {
      {"plain", "xterm -e top", "\"xterm -e top\""},
      {"quotes and backslashes", "C:\\a \"b\"", "\"C:\\\\a \\\"b\\\"\""},
      {"control characters", std::string("a\tb\r\n\x01\x7f", 7), "\"a\\u0009b\\u000d\\u000a\\u0001\\u007f\""},
      {"a zero byte", std::string("a\0b", 3), "\"a\\u0000b\""},
      {"UTF-8 kept", "Блокнот", "\"Блокнот\""},
      {"a stray byte as its own character", "\xff\xc3", "\"\xc3\xbf\xc3\x83\""},
      {"an overlong form is stray bytes", "\xc0\xaf", "\"\xc3\x80\xc2\xaf\""},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.name;
}

TEST(JournalJson, FieldsInTheirOrderAndSystemTextsFromCodePage1251) {
  const JsonFields fields = JsonFields()
                                .Number("slot", 3)
                                .Text("command", "\xc1\xeb\xee\xea\xed\xee\xf2.exe")  // Блокнот.exe in code page 1251
                                .Flag("crash", true)
                                .Null("pid")
                                .Numbers("keys", {65, 16})
                                .Numbers("none", {})
                                .Texts("commands", {"\xc1\xeb\xee\xea\xed\xee\xf2 \"1\"", "a<&>"})
                                .Texts("no texts", {});
  EXPECT_EQ(fields.Body(),
            ",\"slot\":3,\"command\":\"Блокнот.exe\",\"crash\":true,\"pid\":null,\"keys\":[65,16],\"none\":[],"
            "\"commands\":[\"Блокнот \\\"1\\\"\",\"a<&>\"],\"no texts\":[]");
}

class JournalFile : public testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir); }
  // Closed before its folder goes: Windows removes no open file.
  void TearDown() override {
    owned.reset();
    fs::remove_all(dir);
  }
  fs::path dir = fs::temp_directory_path() / ("tessarin-journal-" + std::to_string(::getpid()));
  std::chrono::steady_clock::time_point now{};
  std::unique_ptr<Journal> owned = std::make_unique<Journal>([this] { return now; });
  Journal& journal = *owned;
};

TEST_F(JournalFile, EachLineIsInTheFileAsSoonAsItIsWrittenWithTimeAndTick) {
  journal.Open(dir / "j", "j");
  now += std::chrono::milliseconds(5000);
  journal.RunBegins();
  journal.Write("start", JsonFields().Number("seed", 7));
  EXPECT_EQ(ReadBytes(dir / "j"), "{\"ms\":0,\"tick\":0,\"event\":\"start\",\"seed\":7}\n");
  now += std::chrono::milliseconds(1234);
  journal.SetTick(6);
  journal.Write("end");
  EXPECT_EQ(ReadBytes(dir / "j"),
            "{\"ms\":0,\"tick\":0,\"event\":\"start\",\"seed\":7}\n{\"ms\":1234,\"tick\":6,\"event\":\"end\"}\n");
  EXPECT_EQ(journal.Failure(), "");
}

TEST_F(JournalFile, OpeningEmptiesAnEarlierJournal) {
  WriteBytes(dir / "j", "old\n");
  journal.Open(dir / "j", "j");
  EXPECT_EQ(ReadBytes(dir / "j"), "");
}

TEST_F(JournalFile, AFileThatCannotBeOpenedIsRefusedWithItsNameAndReason) {
  try {
    journal.Open(dir / "missing" / "j", "missing/j");
    FAIL() << "opened";
  } catch (const Exception& e) {
    EXPECT_EQ(cp1251::ToUtf8(e.Message()), "Не удается открыть журнал «missing/j»: " + std::string(std::strerror(ENOENT)));
  }
  EXPECT_FALSE(journal.IsOpen());
  journal.Write("start");  // nothing, and no failure
  EXPECT_EQ(journal.Failure(), "");
}

#ifndef _WIN32
TEST_F(JournalFile, AFifoWithoutAReaderIsRefusedAtOnceInsteadOfWaitingForOne) {
  Fifo fifo(dir / "fifo");
  ASSERT_TRUE(fifo.Made());
  EXPECT_THROW(journal.Open(dir / "fifo", "fifo"), Exception);
  EXPECT_FALSE(fifo.SomeoneBlocked());
}
#endif

}  // namespace
