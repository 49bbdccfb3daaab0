// Saving the report and the program list where the file is a symbolic
// link, and where its folder takes no new file.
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

}  // namespace
#endif
