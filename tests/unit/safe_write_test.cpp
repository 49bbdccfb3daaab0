// Whole-file writes through symbolic links, and in place where nothing can
// be written beside the file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <tuple>

#include "failing_file_calls.h"
#include "file_bytes.h"
#include "platform/files/safe_write.h"
#include "scratch_mount.h"

#ifndef _WIN32
namespace {

namespace fs = std::filesystem;
using Names = std::set<std::string>;

class SafeWrite : public testing::Test {
 protected:
  SafeWrite() {
    dir = fs::temp_directory_path() / ("tessarin-save-" + std::to_string(getpid()) + "-" + std::to_string(counter_++));
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
  }
  ~SafeWrite() override { fs::remove_all(dir); }

  // What a folder holds, so that nothing left aside goes unnoticed.
  static Names NamesIn(const fs::path& folder) {
    Names names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
  }
  static mode_t Mode(const fs::path& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
  }

  fs::path dir;

 private:
  static inline int counter_ = 0;
};

struct Link {
  const char* name;    // inside the test's folder
  std::string target;  // as the link holds it; "@" stands for the test's folder
};

struct LinkCase {
  friend void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::vector<Link> links;  // the first is the name written to
  const char* file;         // the file that the links lead to
  bool fileExists;
};

class SafeWriteThroughLinks : public SafeWrite, public testing::WithParamInterface<LinkCase> {
 protected:
  std::string Target(const Link& link) const {
    std::string target = link.target;
    if (target.starts_with("@")) target = dir.string() + target.substr(1);
    return target;
  }
};

TEST_P(SafeWriteThroughLinks, ReplaceTheFileTheyLeadToAndStayLinks) {
  const LinkCase& c = GetParam();
  for (const Link& link : c.links) fs::create_symlink(Target(link), dir / link.name);
  const fs::path file = dir / c.file;
  if (c.fileExists) {
    WriteBytes(file, "old text\r\n");
    chmod(file.c_str(), 0640);
  }
  const Names beforeA = NamesIn(dir / "a");
  Names beforeB = NamesIn(dir / "b");
  beforeB.insert(file.filename().string());

  ASSERT_FALSE(ReplaceFileContents(dir / c.links[0].name, "new text\r\n"));

  EXPECT_EQ(ReadBytes(file), "new text\r\n");
  for (const Link& link : c.links) {
    SCOPED_TRACE(link.name);
    ASSERT_TRUE(fs::is_symlink(dir / link.name)) << "the link stays a link";
    EXPECT_EQ(fs::read_symlink(dir / link.name), Target(link)) << "and leads where it led";
  }
  EXPECT_FALSE(fs::is_symlink(file));
  if (c.fileExists) {
    EXPECT_EQ(Mode(file), 0640u) << "the file keeps its permissions";
  }
  EXPECT_EQ(NamesIn(dir / "a"), beforeA) << "nothing left aside";
  EXPECT_EQ(NamesIn(dir / "b"), beforeB) << "nothing left aside";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SafeWriteThroughLinks,
    testing::Values(LinkCase{"RelativeIntoAnotherFolder", {{"a/Programs.sps", "../b/list"}}, "b/list", true},
                    LinkCase{"AbsoluteTarget", {{"a/log.txx", "@/b/report"}}, "b/report", true},
                    LinkCase{"LinkToALink", {{"a/log.txx", "next"}, {"a/next", "@/b/report"}}, "b/report", true},
                    LinkCase{"TargetNotThereYet", {{"a/Programs.sps", "../b/new"}}, "b/new", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SafeWrite, LinksInACircleFailAndChangeNothing) {
  fs::create_symlink("y", dir / "a/x");
  fs::create_symlink("x", dir / "a/y");
  const auto failure = ReplaceFileContents(dir / "a/x", "text");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->stage, WriteFailure::Stage::Create);
  EXPECT_EQ(failure->error.value(), ELOOP);
  EXPECT_EQ(fs::read_symlink(dir / "a/x"), "y");
  EXPECT_EQ(NamesIn(dir / "a"), (Names{"x", "y"}));
}

// A read-only folder that holds one file that may be written: the file of
// a writable folder is mounted over it.
class ReadOnlyFolder : public SafeWrite {
 protected:
  void SetUp() override {
    disk_ = std::make_unique<ScratchMount>(dir / "ro", "size=64k");
    if (!disk_->Mounted()) GTEST_SKIP() << "cannot mount here";
    WriteBytes(dir / "ro/writable", "");
    WriteBytes(dir / "ro/fixed", "fixed\r\n");
    ASSERT_EQ(mkfifo((dir / "ro/fifo").c_str(), 0666), 0);
    ASSERT_TRUE(disk_->MakeReadOnly());
    WriteBytes(dir / "b/writable", "old text\r\n");
    bind_ = std::make_unique<BindMount>(dir / "b/writable", dir / "ro/writable");
    ASSERT_TRUE(bind_->Mounted());
  }
  void TearDown() override {
    bind_.reset();
    disk_.reset();
  }

 private:
  std::unique_ptr<ScratchMount> disk_;
  std::unique_ptr<BindMount> bind_;
};

TEST_F(ReadOnlyFolder, WritableFileIsWrittenInPlace) {
  ASSERT_FALSE(ReplaceFileContents(dir / "ro/writable", "new text\r\n"));
  EXPECT_EQ(ReadBytes(dir / "b/writable"), "new text\r\n");
  EXPECT_EQ(ReadBytes(dir / "ro/writable"), "new text\r\n");
}

TEST_F(ReadOnlyFolder, LinkIntoItWritesTheFileInPlaceAndStays) {
  fs::create_symlink("../ro/writable", dir / "a/Programs.sps");
  ASSERT_FALSE(ReplaceFileContents(dir / "a/Programs.sps", "new text\r\n"));
  EXPECT_EQ(ReadBytes(dir / "b/writable"), "new text\r\n");
  EXPECT_TRUE(fs::is_symlink(dir / "a/Programs.sps"));
}

// A FIFO may be written on a read-only disk, but only as it is: with no
// reader, its save fails at once instead of waiting for one.
TEST_F(ReadOnlyFolder, FileThatMayNotBeWrittenOrIsNotThereOrIsNoFileStillFails) {
  for (const auto& [name, error] : {std::pair{"fixed", EROFS}, std::pair{"missing", EROFS}, std::pair{"fifo", ENXIO}}) {
    SCOPED_TRACE(name);
    const auto failure = ReplaceFileContents(dir / "ro" / name, "new text\r\n");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->stage, WriteFailure::Stage::Create);
    EXPECT_EQ(failure->error.value(), error);
  }
  EXPECT_EQ(ReadBytes(dir / "ro/fixed"), "fixed\r\n");
  EXPECT_EQ(NamesIn(dir / "ro"), (Names{"fifo", "fixed", "writable"}));
}

// Whether a file can be written is told before it is written, as the write
// would find it, and the folders keep what they held.
TEST_F(ReadOnlyFolder, WhetherAFileCanBeWrittenIsToldBeforeWriting) {
  fs::create_symlink("../ro/writable", dir / "a/link");
  const std::pair<const char*, int> cases[] = {
      {"ro/writable", 0},        {"a/link", 0},
      {"ro/fifo", 0},            // a reader may come before the save
      {"ro/fixed", EROFS},       {"ro/missing", EROFS},
      {"a", EISDIR},             {"nowhere/file", ENOENT},
      {"a/new", 0},
  };
  for (const auto& [name, error] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReplaceFileProblem(dir / name).value(), error);
  }
  EXPECT_EQ(NamesIn(dir / "ro"), (Names{"fifo", "fixed", "writable"}));
  EXPECT_EQ(NamesIn(dir / "a"), Names{"link"}) << "the file made to try the folder is gone";
}

// A folder that takes no new file leaves the write in place to a file that
// is there; a full disk leaves nothing.
TEST_F(SafeWrite, AFolderThatTakesNoNewFileIsToldAsTheWriteWouldFindIt) {
  WriteBytes(dir / "a/old", "old");
  const std::tuple<const char*, int, int> cases[] = {
      {"old", EACCES, 0},      {"new", EACCES, EACCES},
      {"old", ENOSPC, ENOSPC}, {"new", ENOSPC, ENOSPC},
  };
  for (const auto& [name, failure, told] : cases) {
    SCOPED_TRACE(std::string(name) + " " + std::to_string(failure));
    FailingFileCalls calls(FailingFileCalls::Call::Open, failure);
    EXPECT_EQ(ReplaceFileProblem(dir / "a" / name).value(), told);
  }
}

TEST_F(SafeWrite, FileThatCannotBeReplacedByRenamingIsWrittenInPlace) {
  // A file with another file mounted over it cannot be renamed over.
  WriteBytes(dir / "a/log.txx", "");
  WriteBytes(dir / "b/report", "old text\r\n");
  BindMount bind(dir / "b/report", dir / "a/log.txx");
  if (!bind.Mounted()) GTEST_SKIP() << "cannot mount here";
  ASSERT_FALSE(ReplaceFileContents(dir / "a/log.txx", "new text\r\n"));
  EXPECT_EQ(ReadBytes(dir / "b/report"), "new text\r\n");
  EXPECT_EQ(NamesIn(dir / "a"), Names{"log.txx"}) << "nothing left aside";
}

}  // namespace
#endif
