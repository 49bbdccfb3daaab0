// Every call of a whole-file write and of a list file's reading failing as
// a full disk (ENOSPC), a failing device (EIO) and a refusal (EACCES) do:
// the failure is reported with its stage and code, and the earlier file
// stays whole; nothing is left beside it. The journal's lines the same way,
// with interrupted and short writes besides. The calls fail through the file
// calls' seam, so this runs on any system and any disk; the mount tests
// (safe_write_test, program_list_test) prove the same on a real disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "failing_file_calls.h"
#include "file_bytes.h"
#include "main/lists/program_list.h"
#include "main/scripting/journal.h"
#include "platform/errors/exceptions.h"
#include "platform/files/file_stream.h"
#include "platform/files/safe_write.h"
#include "platform/text/cp1251.h"

namespace {

namespace fs = std::filesystem;
using Call = FailingFileCalls::Call;
using Stage = WriteFailure::Stage;

const std::string kEarlier = "1\r\nxterm\r\n\r\n\r\n\r\nxterm\r\n";
const std::string kNew = "1\r\nxclock\r\n\r\n\r\n\r\nxclock\r\n";

class FileFailures : public testing::Test {
 protected:
  FileFailures() {
    dir = fs::temp_directory_path() /
          ("tessarin-failures-" + std::to_string(getpid()) + "-" + std::to_string(counter_++));
    fs::create_directories(dir);
    file = dir / "Programs.sps";
    WriteBytes(file, kEarlier);
  }
  ~FileFailures() override { fs::remove_all(dir); }

  std::set<std::string> NamesInFolder() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
  }

  fs::path dir;
  fs::path file;

 private:
  static inline int counter_ = 0;
};

struct WriteCase {
  friend void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  Call call;
  int error;
  bool writtenInPlace;  // the designed way round a refusal: no failure then
  Stage stage;          // of the failure reported otherwise
};

class WriteCallFails : public FileFailures, public testing::WithParamInterface<WriteCase> {};

TEST_P(WriteCallFails, ReportsItsStageAndKeepsTheEarlierFile) {
  const WriteCase& c = GetParam();
  std::optional<WriteFailure> failure;
  {
    FailingFileCalls calls(c.call, c.error);
    failure = ReplaceFileContents(file, kNew);
    EXPECT_GT(calls.failures, 0) << "the call was made";
  }
  if (c.writtenInPlace) {
    EXPECT_FALSE(failure);
    EXPECT_EQ(ReadBytes(file), kNew);
  } else {
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->stage, c.stage);
    EXPECT_EQ(failure->error.value(), c.error);
    EXPECT_EQ(ReadBytes(file), kEarlier) << "the earlier file stays whole";
  }
  EXPECT_EQ(NamesInFolder(), std::set<std::string>{"Programs.sps"}) << "nothing left beside it";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteCallFails,
    testing::Values(WriteCase{"OpenDiskFull", Call::Open, ENOSPC, false, Stage::Create},
                    WriteCase{"OpenDeviceError", Call::Open, EIO, false, Stage::Create},
                    // Refused beside the file, and then in place as well.
                    WriteCase{"OpenRefused", Call::Open, EACCES, false, Stage::Create},
                    WriteCase{"WriteDiskFull", Call::Write, ENOSPC, false, Stage::Write},
                    WriteCase{"WriteDeviceError", Call::Write, EIO, false, Stage::Write},
                    WriteCase{"WriteRefused", Call::Write, EACCES, false, Stage::Write},
                    WriteCase{"FlushDiskFull", Call::Flush, ENOSPC, false, Stage::Write},
                    WriteCase{"FlushDeviceError", Call::Flush, EIO, false, Stage::Write},
                    WriteCase{"FlushRefused", Call::Flush, EACCES, false, Stage::Write},
                    WriteCase{"CloseDiskFull", Call::Close, ENOSPC, false, Stage::Write},
                    WriteCase{"CloseDeviceError", Call::Close, EIO, false, Stage::Write},
                    WriteCase{"CloseRefused", Call::Close, EACCES, false, Stage::Write},
                    WriteCase{"RenameDiskFull", Call::Rename, ENOSPC, false, Stage::Create},
                    WriteCase{"RenameDeviceError", Call::Rename, EIO, false, Stage::Create},
                    // A file that cannot be replaced by renaming is written in place.
                    WriteCase{"RenameRefused", Call::Rename, EACCES, true, Stage::Create}),
    [](const auto& info) { return std::string(info.param.name); });

// The list file reports the same failures with the system's codes.
struct ListCase {
  friend void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  Call call;
  int error;
  int code;
  const char* message;
};

class ListWriteFails : public FileFailures, public testing::WithParamInterface<ListCase> {};

TEST_P(ListWriteFails, WithTheSystemsCodeAndTheEarlierListWhole) {
  FailingFileCalls calls(GetParam().call, GetParam().error);
  try {
    WriteProgramList(file, {{"xclock", "", "", "", "xclock"}});
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode(), GetParam().code);
    EXPECT_EQ(e.Message(), GetParam().message);
  }
  EXPECT_EQ(ReadBytes(file), kEarlier);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListWriteFails,
                         testing::Values(ListCase{"DiskFull", Call::Write, ENOSPC, 112, "I/O error 112"},
                                         ListCase{"DeviceError", Call::Flush, EIO, 1117, "I/O error 1117"},
                                         ListCase{"Refused", Call::Open, EACCES, 5, "File access denied"}),
                         [](const auto& info) { return std::string(info.param.name); });

class ListReadFails : public FileFailures, public testing::WithParamInterface<ListCase> {};

TEST_P(ListReadFails, AtOpeningWithTheSystemsCode) {
  FailingFileCalls calls(GetParam().call, GetParam().error);
  ProgramListReader reader;
  try {
    reader.Open(file);
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode(), GetParam().code);
    EXPECT_EQ(e.Message(), GetParam().message);
  }
  try {
    reader.ReadCount();
    FAIL() << "nothing was opened";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode(), 103);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ListReadFails,
                         testing::Values(ListCase{"OpenRefused", Call::Open, EACCES, 5, "File access denied"},
                                         ListCase{"OpenDeviceError", Call::Open, EIO, 1117, "I/O error 1117"},
                                         ListCase{"ReadDeviceError", Call::Read, EIO, 1117, "I/O error 1117"},
                                         ListCase{"ReadRefused", Call::Read, EACCES, 5, "File access denied"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each failure keeps the system's error that caused it beside its own
// message: the errno of the call that failed, however the message reads.
struct CauseCase {
  friend void PrintTo(const CauseCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  void (*use)(const fs::path& file);
  Call call;
  int error;
  const char* message;
};

void SaveStream(const fs::path& file) { SaveToFileStream(file, kNew, "Programs.sps"); }
void SaveList(const fs::path& file) { WriteProgramList(file, {{"xclock", "", "", "", "xclock"}}); }
void ReadList(const fs::path& file) { ProgramListReader().Open(file); }
void ReadListInAFolderNotThere(const fs::path& file) { ProgramListReader().Open(file.parent_path() / "no" / "list"); }
void OpenJournal(const fs::path& file) { Journal().Open(file.parent_path() / "journal.jsonl", "J"); }

class FailureCause : public FileFailures, public testing::WithParamInterface<CauseCase> {};

TEST_P(FailureCause, IsTheErrnoOfTheCallThatFailed) {
  const CauseCase& c = GetParam();
  FailingFileCalls calls(c.call, c.error);
  try {
    c.use(file);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Cause().value(), c.error);
    EXPECT_EQ(e.Cause().category(), std::generic_category());
    EXPECT_EQ(cp1251::ToUtf8(e.Message()), c.message);
  }
  EXPECT_EQ(ReadBytes(file), kEarlier);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailureCause,
    testing::Values(CauseCase{"StreamNotCreated", SaveStream, Call::Open, ENOSPC, "Cannot create file Programs.sps"},
                    CauseCase{"StreamNotWritten", SaveStream, Call::Write, EIO, "Stream write error"},
                    CauseCase{"StreamNotClosed", SaveStream, Call::Close, ENOSPC, "Stream write error"},
                    CauseCase{"ListNotWritten", SaveList, Call::Flush, ENOSPC, "I/O error 112"},
                    CauseCase{"ListNotRead", ReadList, Call::Read, EIO, "I/O error 1117"},
                    // The code says more than the errno; the errno stays all the same.
                    CauseCase{"ListInAFolderNotThere", ReadListInAFolderNotThere, Call::Open, ENOENT,
                              "Invalid filename"},
                    CauseCase{"JournalNotOpened", OpenJournal, Call::Open, EACCES,
                              "Не удается открыть журнал «J»: File access denied"}),
    [](const auto& info) { return std::string(info.param.name); });

// A list is read only as far as its reading goes, within the first bytes
// that any list fits in: what lies past its last entry is never needed.
struct TailCase {
  friend void PrintTo(const TailCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::string head;
  char tailByte;          // the tail: this byte again and again,
  std::size_t tailSize;   // so many times
  int code;  // the reading's failure; 0 when the list is read
};

class ListTails : public FileFailures, public testing::WithParamInterface<TailCase> {};

TEST_P(ListTails, AreNeverReadPastTheLastEntry) {
  const TailCase& c = GetParam();
  {
    std::ofstream out(file, std::ios::binary);
    out << c.head;
    const std::string chunk(1024 * 1024, c.tailByte);
    for (std::size_t left = c.tailSize; left > 0; left -= std::min(left, chunk.size()))
      out.write(chunk.data(), static_cast<std::streamsize>(std::min(left, chunk.size())));
  }
  ProgramListReader reader;
  std::vector<ProgramListEntry> entries;
  try {
    reader.Open(file);
    const int count = reader.ReadCount();
    for (int i = 0; i < count; ++i) entries.push_back(reader.ReadEntry());
    reader.Close();
    EXPECT_EQ(c.code, 0) << "read";
  } catch (const EInOutError& e) {
    reader.Close();
    EXPECT_EQ(e.ErrorCode(), c.code);
    EXPECT_EQ(e.Message(), "I/O error " + std::to_string(c.code));
    return;
  }
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries[0].LaunchCommand, "xterm");
  EXPECT_EQ(entries[0].ImageName, "xterm");
  for (std::size_t i = 1; i < entries.size(); ++i) EXPECT_EQ(entries[i].LaunchCommand, "") << "a missing entry";
}

constexpr std::size_t kMax = ProgramListReader::kMaxFileBytes;
constexpr std::size_t kPastTheLimit = kMax + 1024 * 1024;

INSTANTIATE_TEST_SUITE_P(
    Cases, ListTails,
    testing::Values(TailCase{"BlankLinesPastTheLimit", kEarlier, '\n', kPastTheLimit, 0},
                    TailCase{"EndOfTextThenJunkPastTheLimit", kEarlier + "\x1A", '\xff', kPastTheLimit, 0},
                    TailCase{"MissingEntryAtTheEndOfTextBeforeTheLimit",
                             "2\r\nxterm\r\n\r\n\r\n\r\nxterm\r\n\x1A", 'j', kPastTheLimit, 0},
                    // Larger than any list: the reading runs past the bytes read.
                    TailCase{"EntryRunningPastTheLimit", "1\r\n", 'a', kMax, 8},
                    TailCase{"NothingButBlanksPastTheLimit", "", ' ', kPastTheLimit, 8}),
    [](const auto& info) { return std::string(info.param.name); });


// The journal adds its lines through the same calls. A line that fails is
// named with the text files' message and nothing is written after it; a
// line written in part is taken back, so the file holds whole lines only.
struct JournalCase {
  friend void PrintTo(const JournalCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::vector<WriteScript::Step> steps;  // the writes of the second line
  std::string failure;                   // empty: every line written whole
  int takenBack = 0;                     // lines cut back out of the file
};

class JournalWriteFails : public FileFailures, public testing::WithParamInterface<JournalCase> {};

TEST_P(JournalWriteFails, TheFailureIsNamedAndTheFileHoldsWholeLinesOnly) {
  const JournalCase& c = GetParam();
  const fs::path path = dir / "journal.jsonl";
  WriteScript script;
  {
    Journal journal([] { return std::chrono::steady_clock::time_point{}; });
    journal.Open(path, "journal.jsonl");
    journal.Write("start");
    script.steps.assign(c.steps.begin(), c.steps.end());
    journal.Write("launch", JsonFields().Number("slot", 1));
    EXPECT_EQ(journal.Failure(), c.failure);
    EXPECT_TRUE(script.steps.empty()) << "every step was written";
    journal.Write("end");
  }
  const std::string start = "{\"ms\":0,\"tick\":0,\"event\":\"start\"}\n";
  const std::string rest = "{\"ms\":0,\"tick\":0,\"event\":\"launch\",\"slot\":1}\n"
                           "{\"ms\":0,\"tick\":0,\"event\":\"end\"}\n";
  EXPECT_EQ(ReadBytes(path), c.failure.empty() ? start + rest : start);
  EXPECT_EQ(script.truncations, c.takenBack);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JournalWriteFails,
    testing::Values(JournalCase{"DiskFull", {{ENOSPC}}, "I/O error 112"},
                    JournalCase{"DeviceError", {{EIO}}, "I/O error 1117"},
                    JournalCase{"NothingWrittenIsADeviceError", {{0, 0}}, "I/O error 1117"},
                    JournalCase{"InterruptedAndWrittenAgain", {{EINTR}, {EINTR}}, ""},
                    JournalCase{"ShortWritesGoOn", {{0, 10}, {0, 5}}, ""},
                    JournalCase{"HalfLineTakenBack", {{0, 10}, {ENOSPC}}, "I/O error 112", 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct JournalOpenCase {
  friend void PrintTo(const JournalOpenCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  int error;
  const char* message;
};

class JournalOpenFails : public FileFailures, public testing::WithParamInterface<JournalOpenCase> {};

TEST_P(JournalOpenFails, WithTheNameAndTheTextFilesMessage) {
  FailingFileCalls calls(Call::Open, GetParam().error);
  Journal journal;
  try {
    journal.Open(dir / "journal.jsonl", "journal.jsonl");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(cp1251::ToUtf8(e.Message()), std::string("Не удается открыть журнал «journal.jsonl»: ") + GetParam().message);
  }
  EXPECT_FALSE(journal.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Cases, JournalOpenFails,
                         testing::Values(JournalOpenCase{"Refused", EACCES, "File access denied"},
                                         JournalOpenCase{"DiskFull", ENOSPC, "I/O error 112"},
                                         JournalOpenCase{"DeviceError", EIO, "I/O error 1117"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
