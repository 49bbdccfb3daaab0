// Every writer of the program meets a device or a FIFO where it expects a
// file: the safe save (report and list), the list editor's save and the
// journal. Each writes it as it is: nothing is put beside it, nothing takes
// its place, and nothing waits for a reader. A symbolic link leads to it
// and stays a link. On Linux the devices are made in the test's own
// folder; on Windows they are the system's own, NUL by each of the names
// the system takes for it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "main/lists/program_list.h"
#include "main/scripting/journal.h"
#include "platform/errors/exceptions.h"
#include "platform/files/file_calls.h"
#include "platform/files/safe_write.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>
#else
#include <windows.h>

#include "platform/files/file_names.h"
#endif

namespace {

namespace fs = std::filesystem;

enum class Writer { SafeSave, ListSave, Journal };

const std::string kList = "1\r\nprog\r\nAB\r\n\r\n\r\nprog\r\n";

// The writer's failure as one text: the stage and the system's reason for
// the safe save, the message for the list, where it failed and why for the
// journal.
std::string Write(Writer writer, const fs::path& path) {
  switch (writer) {
    case Writer::SafeSave: {
      const auto failure = ReplaceFileContents(path, kList);
      if (!failure) return "";
      return (failure->stage == WriteFailure::Stage::Create ? "create: " : "write: ") +
             std::string(std::strerror(failure->error.value()));
    }
    case Writer::ListSave:
      try {
        WriteProgramList(path, {ProgramListEntry{"prog", "AB", "", "", "prog"}});
        return "";
      } catch (const EInOutError& e) {
        return e.Message();
      }
    case Writer::Journal: {
      Journal journal;
      try {
        journal.Open(path, "J");
      } catch (const Exception& e) {
        const std::string message = e.Message();
        return "open: " + message.substr(message.rfind(": ") + 2);
      }
      journal.Write("start");
      return journal.Failure().empty() ? "" : "write: " + journal.Failure();
    }
  }
  return "?";
}

std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

#ifndef _WIN32

using Clock = std::chrono::steady_clock;

enum class Target { NullDevice, FullDevice, UnreadFifo, ReadFifo };

struct StreamCase {
  friend void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  Writer writer;
  Target target;
  bool throughLink;
  // "" for success; otherwise how the writer says it failed.
  std::string failure;
};

class StreamTargets : public testing::TestWithParam<StreamCase> {
 protected:
  void SetUp() override {
    fs::create_directories(dir);
    const StreamCase& c = GetParam();
    switch (c.target) {
      case Target::NullDevice: device = makedev(1, 3); break;
      case Target::FullDevice: device = makedev(1, 7); break;
      default: break;
    }
    if (device != 0) {
      if (mknod(node.c_str(), S_IFCHR | 0666, device) != 0) GTEST_SKIP() << "no devices can be made here";
    } else {
      ASSERT_EQ(mkfifo(node.c_str(), 0666), 0);
    }
    if (c.target == Target::ReadFifo) {
      reader = open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(reader, 0);
    }
    if (c.throughLink) fs::create_symlink("node", dir / "link");
  }
  void TearDown() override {
    if (reader >= 0) close(reader);
    fs::remove_all(dir);
  }

  // What the reader of the FIFO has been given.
  std::string Received() const {
    std::string bytes;
    char buffer[4096];
    for (long n; (n = read(reader, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
  }

  static inline int counter_ = 0;
  fs::path dir = fs::temp_directory_path() /
                 ("tessarin-streams-" + std::to_string(getpid()) + "-" + std::to_string(counter_++));
  fs::path node = dir / "node";
  dev_t device = 0;
  int reader = -1;
};

TEST_P(StreamTargets, AreWrittenAsTheyAreAtOnceAndStayWhatTheyWere) {
  const StreamCase& c = GetParam();
  const fs::path path = dir / (c.throughLink ? "link" : "node");
  // A writer that waited for a reader would wait here without end: one is
  // given after a while, and the wait shows.
  auto written = std::async(std::launch::async, [&] { return Write(c.writer, path); });
  const auto began = Clock::now();
  if (written.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
    const int freeing = open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    written.wait();
    if (freeing >= 0) close(freeing);
    FAIL() << "the writer waited for a reader";
  }
  EXPECT_LT(Clock::now() - began, std::chrono::seconds(2)) << "nothing waits";
  EXPECT_EQ(written.get(), c.failure);

  struct stat st {};
  ASSERT_EQ(lstat(node.c_str(), &st), 0);
  if (device != 0) {
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device stays a device";
    EXPECT_EQ(st.st_rdev, device);
  } else {
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO stays a FIFO";
  }
  if (c.throughLink) {
    EXPECT_TRUE(fs::is_symlink(dir / "link")) << "the link stays a link";
    EXPECT_EQ(fs::read_symlink(dir / "link"), "node");
  }
  const std::set<std::string> expected =
      c.throughLink ? std::set<std::string>{"link", "node"} : std::set<std::string>{"node"};
  EXPECT_EQ(NamesIn(dir), expected) << "nothing put beside it";
  if (c.target == Target::ReadFifo) {
    const std::string got = Received();
    if (c.writer == Writer::Journal) {
      EXPECT_TRUE(got.starts_with("{\"ms\":") && got.ends_with("\"event\":\"start\"}\n")) << got;
    } else {
      EXPECT_EQ(got, kList) << "the reader has the bytes";
    }
  }
}

const std::string kFull = std::strerror(ENOSPC);
const std::string kNoReader = std::strerror(ENXIO);

INSTANTIATE_TEST_SUITE_P(
    Cases, StreamTargets,
    testing::Values(
        StreamCase{"SafeSaveNullDevice", Writer::SafeSave, Target::NullDevice, false, ""},
        StreamCase{"SafeSaveLinkToNullDevice", Writer::SafeSave, Target::NullDevice, true, ""},
        StreamCase{"SafeSaveFullDevice", Writer::SafeSave, Target::FullDevice, false, "write: " + kFull},
        StreamCase{"SafeSaveLinkToFullDevice", Writer::SafeSave, Target::FullDevice, true, "write: " + kFull},
        StreamCase{"SafeSaveFifoNobodyReads", Writer::SafeSave, Target::UnreadFifo, false, "create: " + kNoReader},
        StreamCase{"SafeSaveLinkToFifoNobodyReads", Writer::SafeSave, Target::UnreadFifo, true,
                   "create: " + kNoReader},
        StreamCase{"SafeSaveFifoRead", Writer::SafeSave, Target::ReadFifo, false, ""},
        StreamCase{"SafeSaveLinkToFifoRead", Writer::SafeSave, Target::ReadFifo, true, ""},
        StreamCase{"ListSaveNullDevice", Writer::ListSave, Target::NullDevice, false, ""},
        StreamCase{"ListSaveLinkToNullDevice", Writer::ListSave, Target::NullDevice, true, ""},
        StreamCase{"ListSaveFullDevice", Writer::ListSave, Target::FullDevice, false, "I/O error 112"},
        StreamCase{"ListSaveLinkToFullDevice", Writer::ListSave, Target::FullDevice, true, "I/O error 112"},
        StreamCase{"ListSaveFifoNobodyReads", Writer::ListSave, Target::UnreadFifo, false, "I/O error 6"},
        StreamCase{"ListSaveLinkToFifoNobodyReads", Writer::ListSave, Target::UnreadFifo, true, "I/O error 6"},
        StreamCase{"ListSaveFifoRead", Writer::ListSave, Target::ReadFifo, false, ""},
        StreamCase{"ListSaveLinkToFifoRead", Writer::ListSave, Target::ReadFifo, true, ""},
        StreamCase{"JournalNullDevice", Writer::Journal, Target::NullDevice, false, ""},
        StreamCase{"JournalLinkToNullDevice", Writer::Journal, Target::NullDevice, true, ""},
        StreamCase{"JournalFullDevice", Writer::Journal, Target::FullDevice, false, "write: I/O error 112"},
        StreamCase{"JournalLinkToFullDevice", Writer::Journal, Target::FullDevice, true, "write: I/O error 112"},
        StreamCase{"JournalFifoNobodyReads", Writer::Journal, Target::UnreadFifo, false, "open: I/O error 6"},
        StreamCase{"JournalLinkToFifoNobodyReads", Writer::Journal, Target::UnreadFifo, true, "open: I/O error 6"},
        StreamCase{"JournalFifoRead", Writer::Journal, Target::ReadFifo, false, ""},
        StreamCase{"JournalLinkToFifoRead", Writer::Journal, Target::ReadFifo, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A reader that takes no byte for a while makes the save fail instead of
// holding the window: the wait is the file calls', cut short here.
class NoPatience : public FileCalls {
 public:
  int WaitToWrite(int, int milliseconds) override {
    waited = milliseconds;
    return 0;
  }
  int waited = 0;
};

TEST(StreamTarget, FifoWhoseReaderStopsReadingFailsAsAFailedWrite) {
  const fs::path dir = fs::temp_directory_path() / ("tessarin-stalled-" + std::to_string(getpid()));
  fs::create_directories(dir);
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0666), 0);
  const int reader = open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  NoPatience calls;
  std::optional<WriteFailure> failure;
  {
    ScopedFileCalls scope(calls);
    // More than the FIFO holds.
    failure = ReplaceFileContents(dir / "fifo", std::string(16 * 1024 * 1024, 'x'));
  }
  close(reader);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->stage, WriteFailure::Stage::Write);
  EXPECT_EQ(failure->error.value(), EAGAIN);
  EXPECT_GE(calls.waited, 1000) << "a reader gets some time";
  EXPECT_LE(calls.waited, 10000) << "and not without end";
  EXPECT_EQ(fs::status(dir / "fifo").type(), fs::file_type::fifo);
  fs::remove_all(dir);
}

#else

// NUL by a name the system takes for it, relative to the working folder
// (the test's own) or not; and the folder stays empty whichever writer
// writes it.
struct NullCase {
  friend void PrintTo(const NullCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::wstring given;  // where "<dir>" stands for the folder
};

class NullDevice : public testing::TestWithParam<NullCase> {
 protected:
  void SetUp() override {
    fs::create_directories(dir);
    fs::current_path(dir);
  }
  void TearDown() override {
    fs::current_path(before);
    fs::remove_all(dir);
  }
  fs::path Given() const {
    std::wstring name = GetParam().given;
    if (const auto at = name.find(L"<dir>"); at != std::wstring::npos) name.replace(at, 5, dir.wstring());
    return name;
  }

  static inline int counter_ = 0;
  const fs::path before = fs::current_path();
  const fs::path dir = fs::temp_directory_path() /
                       ("tessarin-nul-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter_++));
};

TEST_P(NullDevice, IsWrittenAsItIsByEveryWriterAndNamesNoFile) {
  const fs::path name = Given();
  struct stat st {};
  ASSERT_EQ(Files().Stat(name, st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode)) << "a character device, as the system tells it";
  EXPECT_EQ(ReplaceFileProblem(name).value(), 0) << "may be written";
  for (Writer writer : {Writer::SafeSave, Writer::ListSave, Writer::Journal}) {
    SCOPED_TRACE(static_cast<int>(writer));
    EXPECT_EQ(Write(writer, name), "");
    EXPECT_EQ(NamesIn(dir), std::set<std::string>()) << "nothing put beside it, nothing made of its name";
  }
  EXPECT_FALSE(NameOneFile(name, name)) << "no clash with itself";
  EXPECT_FALSE(NameOneFile(name, L"NUL"));
  EXPECT_FALSE(NameOneFile(L"nul", name));
}

INSTANTIATE_TEST_SUITE_P(Names, NullDevice,
                         testing::Values(NullCase{"Upper", L"NUL"}, NullCase{"Lower", L"nul"},
                                         NullCase{"DeviceSpace", L"\\\\.\\NUL"},
                                         NullCase{"DeviceSpaceLower", L"\\\\.\\nul"},
                                         NullCase{"InAFolder", L"<dir>\\NUL"},
                                         NullCase{"WithAnExtension", L"nul.txt"},
                                         NullCase{"InAFolderWithExtensions", L"<dir>\\Nul.tar.gz"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The system takes the name for NUL, but not in a folder that is not
// there: that is told as the folder not being there, as for a file.
TEST(NullDeviceName, InAFolderThatIsNotThereIsNotThere) {
  const fs::path name = fs::temp_directory_path() / ("tessarin-no-folder-" + std::to_string(GetCurrentProcessId())) /
                        "NUL";
  EXPECT_EQ(ReplaceFileProblem(name).value(), ENOENT);
  EXPECT_EQ(Write(Writer::SafeSave, name), "create: " + std::string(std::strerror(ENOENT)));
}

// A name that only begins like the device's is a file like any other.
TEST(NullDeviceName, ANameThatOnlyBeginsSoIsAFile) {
  const fs::path dir = fs::temp_directory_path() / ("tessarin-nulx-" + std::to_string(GetCurrentProcessId()));
  fs::create_directories(dir);
  EXPECT_EQ(Write(Writer::SafeSave, dir / "nulx"), "");
  EXPECT_EQ(NamesIn(dir), std::set<std::string>{"nulx"});
  EXPECT_TRUE(NameOneFile(dir / "nulx", dir / "NULX"));
  fs::remove_all(dir);
}

#endif

}  // namespace
