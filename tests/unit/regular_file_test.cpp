// Files are read only when they are regular files, and the reading never
// waits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "file_bytes.h"
#include "main/lists/program_list.h"
#include "platform/errors/exceptions.h"
#include "platform/files/file_names.h"
#include "platform/files/regular_file.h"
#ifndef _WIN32
#include "fifo.h"
#endif

namespace {

namespace fs = std::filesystem;

// Each test gets its own folder, named by process and counter as for the list tests but with
// another prefix, so the two fixtures never meet in one folder.
class RegularFile : public testing::Test {
 protected:
  RegularFile() {
    dir = fs::temp_directory_path() / ("tessarin-regular-" + std::to_string(getpid()) + "-" + std::to_string(counter_++));
    fs::create_directories(dir);
  }
  ~RegularFile() override { fs::remove_all(dir); }

  // The list reader's failure for a name, or 0 when it opened.
  static int ListOpenCode(const fs::path& path) {
    ProgramListReader reader;
    try {
      reader.Open(path);
    } catch (const EInOutError& e) {
      return e.ErrorCode();
    }
    return 0;
  }

  fs::path dir;

 private:
  static inline int counter_ = 0;
};

TEST_F(RegularFile, RegularFileIsReadWhole) {
  const std::string bytes = "bytes\r\n" + std::string(200000, 'b') + "\x1A\0end";
  WriteBytes(dir / "a.txt", bytes);
  // The limit is inclusive: a file of exactly that many bytes is still read.
  const FileRead file = ReadRegularFile(dir / "a.txt", bytes.size());
  EXPECT_TRUE(file.Read());
  EXPECT_EQ(file.bytes, bytes);
  EXPECT_TRUE(IsFile(dir / "a.txt"));
  EXPECT_EQ(ListOpenCode(dir / "a.txt"), 0);
}

TEST_F(RegularFile, FileBeyondTheLimitIsNotRead) {
  WriteBytes(dir / "a.txt", std::string(100001, 'b'));
  const FileRead file = ReadRegularFile(dir / "a.txt", 100000);
  EXPECT_FALSE(file.Read());
  EXPECT_TRUE(file.tooLarge);
  EXPECT_EQ(file.bytes, "");
  EXPECT_EQ(file.error.value(), 0);
}

TEST_F(RegularFile, MissingNameGivesTheSystemsError) {
  const FileRead file = ReadRegularFile(dir / "missing", 100);
  EXPECT_FALSE(file.Read());
  EXPECT_FALSE(file.notRegular);
  EXPECT_EQ(file.error.value(), ENOENT);
  EXPECT_FALSE(IsFile(dir / "missing"));
  EXPECT_EQ(ListOpenCode(dir / "missing"), 2) << "File not found";
}

TEST_F(RegularFile, DirectoryIsRefusedAndDoesNotCountAsAFile) {
  fs::create_directory(dir / "d");
  const FileRead file = ReadRegularFile(dir / "d", 100);
  EXPECT_FALSE(file.Read());
  EXPECT_TRUE(file.notRegular);
  EXPECT_FALSE(IsFile(dir / "d"));
  EXPECT_EQ(ListOpenCode(dir / "d"), 5) << "File access denied";
}

#ifndef _WIN32
// Opening a FIFO to read normally waits until someone opens it to write, and /dev/zero never comes
// to an end. The links show that the kind of the target decides, not that of the link.
TEST_F(RegularFile, FifoAndDevicesAreThereButRefusedWithoutWaiting) {
  Fifo fifo(dir / "fifo");
  ASSERT_TRUE(fifo.Made());
  fs::create_symlink(dir / "fifo", dir / "link to fifo");
  fs::create_symlink("/dev/zero", dir / "zero");
  for (const char* name : {"fifo", "link to fifo", "zero"}) {
    SCOPED_TRACE(name);
    const FileRead file = ReadRegularFile(dir / name, 100);
    EXPECT_FALSE(file.Read());
    EXPECT_TRUE(file.notRegular);
    // IsFile is true here and false for a folder, so it does not promise that the file can be
    // read.
    EXPECT_TRUE(IsFile(dir / name)) << "the name is there";
    EXPECT_EQ(ListOpenCode(dir / name), 5) << "File access denied";
  }
  // Asked after the loop, once both ways of reading have tried each name.
  EXPECT_FALSE(fifo.SomeoneBlocked());
}
#endif

}  // namespace
