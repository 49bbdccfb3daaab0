// Saving the report and the program list where the file is a symbolic
// link, and where its folder takes no new file; the report where the file
// is a device or a FIFO.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "file_bytes.h"
#include "form_fixture.h"
#include "scratch_mount.h"

#ifndef _WIN32
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

struct SaveCase {
  friend void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  const char* file;
  std::string before;  // the file's text before saving
  void (*change)(TForm1&);
  void (*save)(TForm1&);
  std::string after;  // the file's text once saved
  Lines boxes;
};

class SafeSave : public FormFixture, public testing::WithParamInterface<SaveCase> {
 protected:
  SafeSave() : elsewhere(workDir.string() + "-elsewhere") { fs::create_directories(elsewhere); }
  ~SafeSave() override { fs::remove_all(elsewhere); }

  void ChangeAndSave() {
    GetParam().change(*form);
    GetParam().save(*form);
  }

  fs::path elsewhere;
};

TEST_P(SafeSave, ThroughASymbolicLinkTheTargetIsReplacedAndTheLinkStays) {
  const fs::path target = elsewhere / "target.txt";
  WriteBytes(target, GetParam().before);
  fs::create_symlink(target, workDir / GetParam().file);
  ChangeAndSave();
  EXPECT_EQ(BoxTexts(), GetParam().boxes);
  ASSERT_TRUE(fs::is_symlink(workDir / GetParam().file)) << "the link stays";
  EXPECT_EQ(fs::read_symlink(workDir / GetParam().file), target);
  EXPECT_EQ(ReadBytes(target), GetParam().after);
  EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1) << "nothing left aside";
}

TEST_P(SafeSave, InAFolderThatTakesNoNewFileAWritableFileIsWrittenInPlace) {
  // The folder is read-only; the file is one of a writable folder, mounted
  // over the name.
  ScratchMount disk(workDir, "size=64k");
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount here";
  WriteBytes(workDir / GetParam().file, "");
  ASSERT_TRUE(disk.MakeReadOnly());
  const fs::path real = elsewhere / GetParam().file;
  WriteBytes(real, GetParam().before);
  BindMount bind(real, workDir / GetParam().file);
  ASSERT_TRUE(bind.Mounted());
  ChangeAndSave();
  EXPECT_EQ(BoxTexts(), GetParam().boxes);
  EXPECT_EQ(ReadBytes(real), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SafeSave,
    testing::Values(
        SaveCase{"Report", "log.txx", "earlier report\r\n",
                 [](TForm1& f) { f.Memo1->SetText("new report\r\n"); },
                 [](TForm1& f) { Fire(f.N2->OnClick, f.N2.get()); }, "new report\r\n", Lines{"Отчет сохранен"}},
        SaveCase{"ProgramList", "Programs.sps", "1\r\nold\r\n\r\n\r\n\r\nold\r\n",
                 [](TForm1& f) {
                   Fire(f.N9->OnClick, f.N9.get());
                   f.StringGrid1->SetCell(0, 1, "new");
                 },
                 [](TForm1& f) { Fire(f.Button1->OnClick, f.Button1.get()); }, "1\r\nnew\r\n\r\n\r\n\r\nold\r\n",
                 Lines{}}),
    [](const auto& info) { return std::string(info.param.name); });

// The report saved where "log.txx" is, or leads to, a device or a FIFO:
// written as it is, and the window tells how that went. The devices are
// made in the test's own folder.
enum class Stream { NullDevice, FullDevice, UnreadFifo, ReadFifo };

struct StreamCase {
  friend void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  Stream stream;
  bool throughLink;
  Lines boxes;
};

class ReportToAStream : public FormFixture, public testing::WithParamInterface<StreamCase> {};

TEST_P(ReportToAStream, IsWrittenAsItIsAndTheWindowSaysHowItWent) {
  const StreamCase& c = GetParam();
  const fs::path node = workDir / (c.throughLink ? "node" : "log.txx");
  const bool device = c.stream == Stream::NullDevice || c.stream == Stream::FullDevice;
  if (device) {
    const dev_t number = c.stream == Stream::NullDevice ? makedev(1, 3) : makedev(1, 7);
    if (mknod(node.c_str(), S_IFCHR | 0666, number) != 0) GTEST_SKIP() << "no devices can be made here";
  } else {
    ASSERT_EQ(mkfifo(node.c_str(), 0666), 0);
  }
  if (c.throughLink) fs::create_symlink("node", workDir / "log.txx");
  const int reader = c.stream == Stream::ReadFifo ? open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
  form->Memo1->SetText("new report\r\n");
  Fire(form->N2->OnClick, form->N2.get());
  EXPECT_EQ(BoxTexts(), c.boxes);
  EXPECT_EQ(fs::status(node).type(), device ? fs::file_type::character : fs::file_type::fifo) << "it stays what it was";
  EXPECT_EQ(fs::is_symlink(workDir / "log.txx"), c.throughLink);
  if (reader >= 0) {
    char buffer[64] = {};
    EXPECT_EQ(read(reader, buffer, sizeof buffer), 12);
    EXPECT_EQ(std::string(buffer), "new report\r\n");
    close(reader);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportToAStream,
    testing::Values(StreamCase{"NullDevice", Stream::NullDevice, false, {"Отчет сохранен"}},
                    StreamCase{"LinkToNullDevice", Stream::NullDevice, true, {"Отчет сохранен"}},
                    StreamCase{"FullDevice", Stream::FullDevice, false, {"Stream write error."}},
                    StreamCase{"LinkToFullDevice", Stream::FullDevice, true, {"Stream write error."}},
                    StreamCase{"FifoNobodyReads", Stream::UnreadFifo, false, {"Cannot create file log.txx."}},
                    StreamCase{"LinkToFifoNobodyReads", Stream::UnreadFifo, true, {"Cannot create file log.txx."}},
                    StreamCase{"FifoRead", Stream::ReadFifo, false, {"Отчет сохранен"}},
                    StreamCase{"LinkToFifoRead", Stream::ReadFifo, true, {"Отчет сохранен"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
#endif
