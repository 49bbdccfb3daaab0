// The journal's lines: written whole and at once, handed on as they are
// made, and a file that cannot be written refused with its reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "main/scripting/journal.h"
#include "platform/errors/exceptions.h"
#include "platform/text/cp1251.h"
#ifndef _WIN32
#include "fifo.h"
#endif

namespace {

namespace fs = std::filesystem;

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
    EXPECT_EQ(cp1251::ToUtf8(e.Message()), "Не удается открыть журнал «missing/j»: File not found");
  }
  EXPECT_FALSE(journal.IsOpen());
  journal.Write("start");  // nothing, and no failure
  EXPECT_EQ(journal.Failure(), "");
}

// The reports are made from the lines the journal hands on: the very lines
// of its file, and all of them with no file at all or after a failed write.
TEST_F(JournalFile, TheSinkGetsTheVeryLinesOfTheFile) {
  std::string handed;
  journal.OnLine([&](std::string_view line) { handed += std::string(line) + "\n"; });
  journal.Open(dir / "j", "j");
  journal.RunBegins();
  journal.Write("start", JsonFields().Utf8("list", "Программы «<&>».sps"));
  now += std::chrono::milliseconds(250);
  journal.SetTick(2);
  journal.Write("key", JsonFields().Number("vk", 65).Null("pid"));
  EXPECT_EQ(handed, ReadBytes(dir / "j"));
  EXPECT_EQ(std::count(handed.begin(), handed.end(), '\n'), 2);
}

TEST_F(JournalFile, WithoutAFileTheSinkStillGetsEveryLine) {
  std::vector<std::string> handed;
  journal.OnLine([&](std::string_view line) { handed.emplace_back(line); });
  journal.RunBegins();
  now += std::chrono::milliseconds(40);
  journal.SetTick(1);
  journal.Write("end");
  EXPECT_EQ(handed, std::vector<std::string>{"{\"ms\":40,\"tick\":1,\"event\":\"end\"}"});
  EXPECT_FALSE(journal.IsOpen());
  EXPECT_EQ(journal.Failure(), "");
}

#ifndef _WIN32
TEST_F(JournalFile, AfterAFailedWriteTheSinkStillGetsEveryLine) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::vector<std::string> handed;
  journal.OnLine([&](std::string_view line) { handed.emplace_back(line); });
  journal.Open("/dev/full", "/dev/full");
  journal.Write("start");
  EXPECT_NE(journal.Failure(), "");
  journal.Write("end");
  ASSERT_EQ(handed.size(), 2u);
  EXPECT_TRUE(handed[1].ends_with("\"event\":\"end\"}")) << handed[1];
}

TEST_F(JournalFile, AFifoWithoutAReaderIsRefusedAtOnceInsteadOfWaitingForOne) {
  Fifo fifo(dir / "fifo");
  ASSERT_TRUE(fifo.Made());
  EXPECT_THROW(journal.Open(dir / "fifo", "fifo"), Exception);
  EXPECT_FALSE(fifo.SomeoneBlocked());
}
#endif

}  // namespace
