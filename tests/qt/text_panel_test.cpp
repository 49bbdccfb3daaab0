#include "file_bytes.h"
#include "form_fixture.h"
#include "scratch_mount.h"

namespace {

using Lines = std::vector<std::string>;

class TextPanel : public FormFixture {
 protected:
  std::filesystem::path Log() const { return workDir / "log.txx"; }
};

TEST_F(TextPanel, OpenReportShowsTheFileWithItsLineBreaksMadeCrLf) {
  WriteBytes(Log(), "one\ntwo\rthree\r\nfour\n");
  form->N2->SetEnabled(false);
  form->N3->Click();
  EXPECT_TRUE(form->Panel2->Visible());
  EXPECT_EQ(cp1251::ToUtf8(form->Label2->Caption()), "Отчет");
  EXPECT_EQ(form->Memo1->Text(), "one\r\ntwo\r\nthree\r\nfour\r\n");
  EXPECT_TRUE(form->N2->Enabled());
}

TEST_F(TextPanel, ReportWithoutFinalBreakGetsNewLinesJoinedBeforeThem) {
  WriteBytes(Log(), "old line");
  form->N3->Click();
  form->Memo1->AddLine("Старт 00:00:00"_ansi);
  form->N2->Click();
  EXPECT_EQ(ReadBytes(Log()), "old line\r\nСтарт 00:00:00"_ansi);
}

TEST_F(TextPanel, MissingReportLeavesThePanelShownWithAnEmptyMemo) {
  form->Memo1->SetText("unsaved report\r\n");
  Fire(form->N3->OnClick, form->N3.get());
  EXPECT_EQ(BoxTexts(), Lines{"Cannot open file log.txx."});
  EXPECT_EQ(boxes.at(0).owner, form->Handle()) << "the error box too";
  EXPECT_TRUE(form->Panel2->Visible());
  EXPECT_EQ(cp1251::ToUtf8(form->Label2->Caption()), "Отчет");
  EXPECT_EQ(form->Memo1->Text(), "");
}

TEST_F(TextPanel, UnreadableFileCannotBeOpened) {
  std::filesystem::create_directory(workDir / "help.txx");
  Fire(form->N13->OnClick, form->N13.get());
  EXPECT_EQ(BoxTexts(), Lines{"Cannot open file help.txx."});
}

TEST_F(TextPanel, TextBeyondTheCapacityIsRefused) {
  WriteBytes(workDir / "oprg.txx", std::string(TMemo::kCapacity + 1, 'a'));
  Fire(form->N14->OnClick, form->N14.get());
  EXPECT_EQ(BoxTexts(), Lines{"Text exceeds memo capacity."});
  EXPECT_EQ(form->Memo1->Text(), "");
  EXPECT_EQ(cp1251::ToUtf8(form->Label2->Caption()), "О программе");
}

TEST_F(TextPanel, HelpAndAboutComeFromTheSuppliedFiles) {
  for (const char* name : {"help.txx", "oprg.txx"}) {
    std::filesystem::copy_file(std::filesystem::path(TESSARIN_DATA_DIR) / name, workDir / name);
  }
  form->N13->Click();
  EXPECT_EQ(cp1251::ToUtf8(form->Label2->Caption()), "Помощь");
  EXPECT_EQ(form->Memo1->Text(), ReadBytes(workDir / "help.txx"));
  form->N14->Click();
  EXPECT_EQ(cp1251::ToUtf8(form->Label2->Caption()), "О программе");
  EXPECT_EQ(form->Memo1->Text(), ReadBytes(workDir / "oprg.txx"));
}

TEST_F(TextPanel, FileNamesMatchWithoutRegardToCase) {
  WriteBytes(workDir / "LOG.TXX", "upper\r\n");
  form->N3->Click();
  EXPECT_EQ(form->Memo1->Text(), "upper\r\n");
  form->N2->Click();
  EXPECT_FALSE(std::filesystem::exists(Log())) << "saved to the file that is there";
}

TEST_F(TextPanel, SavingWritesExactlyTheMemosBytesAndSaysSo) {
  form->Memo1->AddLine("Старт 00:00:00"_ansi);
  form->Panel2->Hide();
  form->N2->Click();
  EXPECT_EQ(ReadBytes(Log()), "Старт 00:00:00\r\n"_ansi) << "in code page 1251";
  EXPECT_EQ(BoxTexts(), Lines{"Отчет сохранен"});
  EXPECT_EQ(boxes.at(0).caption, "Tessarin");
  EXPECT_EQ(boxes.at(0).icon, MessageBoxRequest::Icon::None);
  EXPECT_EQ(boxes.at(0).owner, form->Handle()) << "the box belongs to the window";
  EXPECT_FALSE(form->Panel2->Visible()) << "saving shows nothing";
}

TEST_F(TextPanel, EmptyMemoSavesZeroBytesOverAnEarlierReport) {
  WriteBytes(Log(), "earlier\r\n");
  form->N2->Click();
  EXPECT_TRUE(std::filesystem::exists(Log()));
  EXPECT_EQ(std::filesystem::file_size(Log()), 0u);
}

TEST_F(TextPanel, ReadOnlyReportCannotBeCreatedAndStaysAsItWas) {
  ScratchMount disk(workDir, "size=64k");
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount here";
  WriteBytes(Log(), "earlier\r\n");
  ASSERT_TRUE(disk.MakeReadOnly());
  form->Memo1->SetText("new report\r\n");
  Fire(form->N2->OnClick, form->N2.get());
  EXPECT_EQ(BoxTexts(), Lines{"Cannot create file log.txx."});
  EXPECT_EQ(ReadBytes(Log()), "earlier\r\n");
  EXPECT_EQ(form->Memo1->Text(), "new report\r\n");
}

TEST_F(TextPanel, DiskFullPartWayKeepsTheEarlierReportWhole) {
  ScratchMount disk(workDir, "size=16k");
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount here";
  WriteBytes(Log(), "earlier\r\n");
  std::string big;
  for (int i = 0; i < 2000; ++i) big += "Запуск xterm 00:00:00\r\n"_ansi;
  form->Memo1->SetText(big);
  Fire(form->N2->OnClick, form->N2.get());
  EXPECT_EQ(BoxTexts(), Lines{"Stream write error."});
  EXPECT_EQ(ReadBytes(Log()), "earlier\r\n");
  EXPECT_EQ(std::filesystem::directory_iterator(workDir)->path().filename(), "log.txx") << "nothing left aside";
}

TEST_F(TextPanel, ClosingThePanelEnablesServiceAndKeepsTheText) {
  form->N6->SetEnabled(false);
  form->Panel2->Show();
  form->Memo1->AddLine("line");
  form->Button2->Click();
  EXPECT_TRUE(form->N6->Enabled());
  EXPECT_FALSE(form->Panel2->Visible());
  EXPECT_EQ(form->Memo1->Text(), "line\r\n");
}

struct ShowCase {
  friend void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::unique_ptr<TMenuItem> TForm1::*item;
  const char* title;
};

class PanelShownBy : public TextPanel, public testing::WithParamInterface<ShowCase> {};

TEST_P(PanelShownBy, ShowsThePanelWithoutTouchingTheMenus) {
  form->N6->SetEnabled(true);
  form->N5->SetEnabled(false);
  TMenuItem& item = *(form.get()->*GetParam().item);
  Fire(item.OnClick, &item);
  EXPECT_TRUE(form->Panel2->Visible());
  EXPECT_FALSE(form->Panel1->Visible());
  EXPECT_FALSE(form->Panel3->Visible());
  EXPECT_EQ(cp1251::ToUtf8(form->Label2->Caption()), GetParam().title);
  EXPECT_TRUE(form->N6->Enabled());
  EXPECT_FALSE(form->N5->Enabled());
}

INSTANTIATE_TEST_SUITE_P(Cases, PanelShownBy,
                         testing::Values(ShowCase{"OpenReport", &TForm1::N3, "Отчет"},
                                         ShowCase{"Help", &TForm1::N13, "Помощь"},
                                         ShowCase{"About", &TForm1::N14, "О программе"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
