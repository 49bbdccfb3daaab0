// An installed program started in a directory without the files supplied
// with it: the help, the about text and the default list come from the
// folder of the supplied files, the operator's list and the report only
// ever from the working directory. The icon an installation puts on the
// desktop is the window's own.
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "file_bytes.h"
#include "form_fixture.h"
#include "main/lists/program_list.h"
#include "main/window/program_icon.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class SuppliedFiles : public FormFixture {
 protected:
  SuppliedFiles() : supplied(workDir.string() + "-supplied") {
    fs::create_directories(supplied);
    for (const char* name : {"help.txx", "oprg.txx", "Programs.spu"}) {
      fs::copy_file(fs::path(TESSARIN_DATA_DIR) / name, supplied / name);
    }
    form.reset();
    form = std::make_unique<TForm1>(FormSeams{&desk, &random,
                                              [this] {
                                                desk.calls.push_back("time");
                                                return std::time_t{0};
                                              },
                                              workDir, {}, &NoRunHooks(), supplied});
    desk.calls.clear();
  }
  ~SuppliedFiles() override { fs::remove_all(supplied); }

  void Click(std::unique_ptr<TMenuItem>& item) { Fire(item->OnClick, item.get()); }

  fs::path supplied;
};

TEST_F(SuppliedFiles, HelpAboutAndTheDefaultListComeFromTheirFolder) {
  Click(form->N13);
  EXPECT_EQ(form->Memo1->Text(), ReadBytes(supplied / "help.txx"));
  Click(form->N14);
  EXPECT_EQ(form->Memo1->Text(), ReadBytes(supplied / "oprg.txx"));

  Fire(form->Button5->OnClick, form->Button5.get());
  ProgramListReader reader;
  reader.Open(supplied / "Programs.spu");
  const std::int32_t count = reader.ReadCount();
  ASSERT_GT(count, 0);
  EXPECT_EQ(form->StringGrid1->RowCount(), count + 1);
  EXPECT_EQ(form->StringGrid1->Cell(0, 1), reader.ReadEntry().LaunchCommand);
  EXPECT_EQ(BoxTexts(), Lines{});
  EXPECT_EQ(std::distance(fs::directory_iterator(workDir), fs::directory_iterator()), 0)
      << "nothing is copied into the working directory";
}

TEST_F(SuppliedFiles, ThoseOfTheWorkingDirectoryComeFirst) {
  WriteBytes(workDir / "HELP.TXX", "own help\r\n");
  Click(form->N13);
  EXPECT_EQ(form->Memo1->Text(), "own help\r\n");
}

TEST_F(SuppliedFiles, TheOperatorsListAndTheReportNeverComeFromThere) {
  WriteBytes(supplied / "Programs.sps", ReadBytes(supplied / "Programs.spu"));
  WriteBytes(supplied / "log.txx", "supplied report\r\n");
  Click(form->N9);
  Click(form->N3);
  EXPECT_EQ(BoxTexts(), (Lines{"Файл не найден", "Cannot open file log.txx."}));
  Click(form->N12);
  EXPECT_FALSE(form->RunActive) << "no list to run";
  form->Memo1->SetText("report\r\n");
  Click(form->N2);
  EXPECT_EQ(ReadBytes(workDir / "log.txx"), "report\r\n");
  EXPECT_EQ(ReadBytes(supplied / "log.txx"), "supplied report\r\n");
}

TEST(DesktopIcon, IsTheWindowsOwnPicture) {
  const QImage installed(TESSARIN_DATA_DIR "/../dist/tessarin.png");
  ASSERT_FALSE(installed.isNull());
  const QImage own = QIcon(QPixmap(ProgramIcon())).pixmap(32, 32).toImage();
  ASSERT_EQ(installed.size(), own.size());
  for (int y = 0; y < own.height(); ++y) {
    for (int x = 0; x < own.width(); ++x) {
      const QRgb a = installed.pixel(x, y), b = own.pixel(x, y);
      if (qAlpha(a) == 0 && qAlpha(b) == 0) continue;
      ASSERT_EQ(a, b) << "at " << x << "," << y;
    }
  }
}

}  // namespace
