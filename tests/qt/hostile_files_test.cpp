// Names of the window's files that are no regular files: a FIFO, a device,
// a directory. Each fails at once with the message for a file that cannot be
// opened, and nothing waits for a writer.
#include "fifo.h"
#include "form_fixture.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

enum class Kind { Fifo, Device, Directory };

struct HostileCase {
  friend void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  Kind kind;
  const char* file;
  std::unique_ptr<TMenuItem> TForm1::*item;  // the command that opens it; none for "По умолчанию"
  Lines boxes;
};

class HostileFile : public FormFixture, public testing::WithParamInterface<HostileCase> {
 protected:
  void Open() {
    const HostileCase& c = GetParam();
    if (c.item) {
      TMenuItem& item = *(form.get()->*c.item);
      Fire(item.OnClick, &item);
    } else {
      Fire(form->Button5->OnClick, form->Button5.get());
    }
  }
};

TEST_P(HostileFile, FailsAtOnceWithoutWaiting) {
  const HostileCase& c = GetParam();
  const fs::path path = workDir / c.file;
  std::unique_ptr<Fifo> fifo;
  switch (c.kind) {
    case Kind::Fifo:
      fifo = std::make_unique<Fifo>(path);
      ASSERT_TRUE(fifo->Made());
      break;
    case Kind::Device: fs::create_symlink("/dev/zero", path); break;
    case Kind::Directory: fs::create_directory(path); break;
  }
  form->Memo1->SetText("earlier text\r\n");
  Open();
  if (fifo) {
    EXPECT_FALSE(fifo->SomeoneBlocked()) << "the window waited for a writer";
  }
  EXPECT_EQ(BoxTexts(), c.boxes);
  EXPECT_FALSE(form->RunActive);
  EXPECT_FALSE(form->Timer1->Enabled());
}

const Lines kAccessDenied{"File access denied."};

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileFile,
    testing::Values(
        HostileCase{"ReportFifo", Kind::Fifo, "log.txx", &TForm1::N3, {"Cannot open file log.txx."}},
        HostileCase{"ReportDevice", Kind::Device, "log.txx", &TForm1::N3, {"Cannot open file log.txx."}},
        HostileCase{"ReportDirectory", Kind::Directory, "log.txx", &TForm1::N3, {"Cannot open file log.txx."}},
        HostileCase{"HelpFifo", Kind::Fifo, "help.txx", &TForm1::N13, {"Cannot open file help.txx."}},
        HostileCase{"AboutDevice", Kind::Device, "oprg.txx", &TForm1::N14, {"Cannot open file oprg.txx."}},
        // The list files: a name that is there but is no file to read is
        // refused as access denied; a directory counts as no file at all.
        HostileCase{"ListFifo", Kind::Fifo, "Programs.sps", &TForm1::N9, kAccessDenied},
        HostileCase{"ListDevice", Kind::Device, "Programs.sps", &TForm1::N9, kAccessDenied},
        HostileCase{"ListDirectory", Kind::Directory, "Programs.sps", &TForm1::N9, {"Файл не найден"}},
        HostileCase{"DefaultListFifo", Kind::Fifo, "Programs.spu", nullptr, kAccessDenied},
        HostileCase{"RunListFifo", Kind::Fifo, "Programs.sps", &TForm1::N12, kAccessDenied},
        HostileCase{"RunListDevice", Kind::Device, "programs.sps", &TForm1::N12, kAccessDenied},
        HostileCase{"RunListDirectory", Kind::Directory, "programs.sps", &TForm1::N12, {}}),
    [](const auto& info) { return std::string(info.param.name); });

class HostileReport : public FormFixture {};

TEST_F(HostileReport, ThatCannotBeOpenedLeavesTheTitledPanelWithAnEmptyMemo) {
  Fifo fifo(workDir / "log.txx");
  form->Memo1->SetText("unsaved report\r\n");
  Fire(form->N3->OnClick, form->N3.get());
  EXPECT_FALSE(fifo.SomeoneBlocked());
  EXPECT_EQ(BoxTexts(), Lines{"Cannot open file log.txx."});
  EXPECT_TRUE(form->Panel2->Visible());
  EXPECT_EQ(cp1251::ToUtf8(form->Label2->Caption()), "Отчет");
  EXPECT_EQ(form->Memo1->Text(), "");
}

}  // namespace
