// The journal's lines: written whole and at once, and a file that cannot
// be written refused with its reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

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

#ifndef _WIN32
TEST_F(JournalFile, AFifoWithoutAReaderIsRefusedAtOnceInsteadOfWaitingForOne) {
  Fifo fifo(dir / "fifo");
  ASSERT_TRUE(fifo.Made());
  EXPECT_THROW(journal.Open(dir / "fifo", "fifo"), Exception);
  EXPECT_FALSE(fifo.SomeoneBlocked());
}
#endif

}  // namespace
