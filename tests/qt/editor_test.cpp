#include "file_bytes.h"
#include "form_fixture.h"
#include "platform/errors/exceptions.h"

namespace {

using Lines = std::vector<std::string>;

class Editor : public FormFixture {
 protected:
  void Open() { Fire(form->N9->OnClick, form->N9.get()); }
  void Defaults() { Fire(form->Button5->OnClick, form->Button5.get()); }
  void Close() { Fire(form->Button1->OnClick, form->Button1.get()); }
  void Add() { Fire(form->Button3->OnClick, form->Button3.get()); }
  void Delete() { Fire(form->Button4->OnClick, form->Button4.get()); }

  // The texts of the grid's column 0, row by row.
  Lines Commands() const {
    Lines out;
    for (int r = 0; r < form->StringGrid1->RowCount(); ++r) out.push_back(cp1251::ToUtf8(form->StringGrid1->Cell(0, r)));
    return out;
  }
  std::string List() const { return ReadBytes(workDir / "Programs.sps"); }
  void WriteList(const std::string& bytes, const char* name = "Programs.sps") { WriteBytes(workDir / name, bytes); }

  static std::string ListOf(std::initializer_list<const char*> commands) {
    std::string out = std::to_string(commands.size()) + "\r\n";
    for (const char* c : commands) out += std::string(c) + "\r\nkeys\r\nextra\r\ncmds\r\n" + c + ".exe\r\n";
    return out;
  }
};

TEST_F(Editor, StartsHiddenWithFourEmptyRowsUnderAFixedHeader) {
  EXPECT_FALSE(form->Panel1->Visible());
  EXPECT_EQ(form->StringGrid1->RowCount(), 5);
  EXPECT_EQ(form->StringGrid1->FixedRows(), 1);
  EXPECT_EQ(form->StringGrid1->ColCount(), 5);
  EXPECT_EQ(Commands(), (Lines{"", "", "", "", ""}));
}

TEST_F(Editor, MissingListSaysSoAndXWritesTheInitialGrid) {
  Open();
  EXPECT_EQ(BoxTexts(), Lines{"Файл не найден"});
  EXPECT_TRUE(form->Panel1->Visible());
  EXPECT_TRUE(form->N6->Enabled());
  EXPECT_FALSE(form->N5->Enabled());
  Close();
  std::string twentyEmptyTexts;
  for (int i = 0; i < 20; ++i) twentyEmptyTexts += "\r\n";
  EXPECT_EQ(List(), "4\r\n" + twentyEmptyTexts);
  EXPECT_TRUE(form->N5->Enabled());
  EXPECT_FALSE(form->Panel1->Visible());
}

TEST_F(Editor, ListOfThreeFillsTheGridInFileOrder) {
  WriteList(ListOf({"one", "two", "three"}));
  Open();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(form->StringGrid1->RowCount(), 4);
  EXPECT_EQ(form->StringGrid1->FixedRows(), 1);
  EXPECT_EQ(Commands(), (Lines{"Команда запуска", "one", "two", "three"}));
  EXPECT_EQ(cp1251::ToUtf8(form->StringGrid1->Cell(4, 0)), "Имя файла");
  EXPECT_EQ(form->StringGrid1->Cell(4, 2), "two.exe");
  EXPECT_EQ(form->ProgramCount, 3);
  EXPECT_FALSE(form->N5->Enabled());
  EXPECT_TRUE(form->N6->Enabled());
  Close();
  EXPECT_EQ(List(), ListOf({"one", "two", "three"}));
}

TEST_F(Editor, CountOfZeroLeavesRunAndServiceDisabled) {
  WriteList("0\r\n");
  Open();
  EXPECT_EQ(BoxTexts(), Lines{"Fixed row count must be less than row count."});
  EXPECT_EQ(form->StringGrid1->RowCount(), 1);
  EXPECT_EQ(form->StringGrid1->FixedRows(), 0);
  EXPECT_EQ(Commands(), Lines{"Команда запуска"}) << "the titles appear";
  EXPECT_FALSE(form->N5->Enabled());
  EXPECT_FALSE(form->N6->Enabled());
  EXPECT_EQ(form->ProgramCount, 0);
  Close();
  EXPECT_EQ(List(), "0\r\n");
  EXPECT_TRUE(form->N5->Enabled());
}

TEST_F(Editor, CountThatIsNoNumberStopsTheOpening) {
  WriteList(ListOf({"one"}));
  Open();
  WriteList("seven\r\n");
  form->ProgramCount = 1;
  Open();
  EXPECT_EQ(BoxTexts(), Lines{"Invalid numeric input."});
  EXPECT_EQ(Commands(), (Lines{"Команда запуска", "one"})) << "the grid keeps what it had";
  EXPECT_EQ(form->ProgramCount, 1);
  EXPECT_FALSE(form->N5->Enabled());
  EXPECT_FALSE(form->N6->Enabled());
}

TEST_F(Editor, CountBeyondWhatMemoryCanHoldIsRefused) {
  WriteList("2147483647\r\na\r\n");
  form->ProgramCount = 2;
  Open();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(BoxTexts()[0], "The program list holds 2147483647 programs; at most 10000 can be opened.");
  EXPECT_EQ(form->ProgramCount, 2);
  EXPECT_EQ(form->StringGrid1->RowCount(), 5) << "no row was made";
}

TEST_F(Editor, ListAboveSixteenShowsEveryEntryAndCapsTheRun) {
  std::string list = "20\r\n";
  for (int i = 1; i <= 20; ++i) list += "p" + std::to_string(i) + "\r\n\r\n\r\n\r\np.exe\r\n";
  WriteList(list);
  Open();
  EXPECT_EQ(form->StringGrid1->RowCount(), 21);
  EXPECT_EQ(form->StringGrid1->Cell(0, 20), "p20");
  EXPECT_EQ(form->ProgramCount, 16);
}

TEST_F(Editor, AddedRowIsEmptyAndCurrent) {
  WriteList(ListOf({"one"}));
  Open();
  Add();
  EXPECT_EQ(form->StringGrid1->RowCount(), 3);
  EXPECT_EQ(form->StringGrid1->Row(), 2);
  EXPECT_EQ(form->StringGrid1->Col(), 0);
  Close();
  EXPECT_EQ(List(), ListOf({"one"}).replace(0, 1, "2") + "\r\n\r\n\r\n\r\n\r\n");
}

TEST_F(Editor, DeletingAMiddleRowMovesTheRestUp) {
  WriteList(ListOf({"one", "two", "three", "four"}));
  Open();
  form->StringGrid1->SetCurrent(3, 2);
  Delete();
  EXPECT_EQ(Commands(), (Lines{"Команда запуска", "one", "three", "four"}));
  EXPECT_EQ(form->StringGrid1->Cell(4, 2), "three.exe");
  EXPECT_EQ(form->ProgramCount, 4) << "deleting leaves the run's count alone";
}

TEST_F(Editor, DeletingTheLastRowMovesTheCurrentCellUp) {
  WriteList(ListOf({"one", "two"}));
  Open();
  form->StringGrid1->SetCurrent(0, 2);
  Delete();
  EXPECT_EQ(Commands(), (Lines{"Команда запуска", "one"}));
  EXPECT_EQ(form->StringGrid1->Row(), 1);
  Add();
  EXPECT_EQ(form->StringGrid1->Cell(0, 2), "") << "a deleted row does not come back";
}

TEST_F(Editor, DeletingTheOnlyRowLeavesRowZeroUnfixed) {
  WriteList(ListOf({"one"}));
  Open();
  form->StringGrid1->SetCurrent(0, 1);
  Delete();
  EXPECT_EQ(form->StringGrid1->RowCount(), 1);
  EXPECT_EQ(form->StringGrid1->FixedRows(), 0);
  EXPECT_EQ(form->StringGrid1->Row(), 0);
  EXPECT_EQ(Commands(), Lines{"Команда запуска"});
  Delete();
  EXPECT_EQ(Commands(), Lines{""}) << "the titles give way to the empty row below";
  EXPECT_EQ(form->StringGrid1->RowCount(), 1);
  Close();
  EXPECT_EQ(List(), "0\r\n");
}

TEST_F(Editor, DefaultsAreNotWrittenUntilX) {
  WriteList(ListOf({"mine"}));
  WriteList(ListOf({"default"}), "Programs.spu");
  Defaults();
  EXPECT_EQ(Commands(), (Lines{"Команда запуска", "default"}));
  EXPECT_EQ(List(), ListOf({"mine"}));
  Close();
  EXPECT_EQ(List(), ListOf({"default"}));
  EXPECT_EQ(ReadBytes(workDir / "Programs.spu"), ListOf({"default"}));
}

TEST_F(Editor, SuppliedDefaultsNameRealPrograms) {
  std::filesystem::copy_file(std::filesystem::path(TESSARIN_DATA_DIR) / "Programs.spu", workDir / "Programs.spu");
  Defaults();
  EXPECT_TRUE(boxes.empty());
  EXPECT_GE(form->StringGrid1->RowCount(), 4);
  for (int r = 1; r < form->StringGrid1->RowCount(); ++r) EXPECT_FALSE(form->StringGrid1->Cell(4, r).empty());
}

TEST_F(Editor, TypedTextReachesTheListOnX) {
  WriteList(ListOf({"one"}));
  Open();
  auto* table = static_cast<QTableWidget*>(QtWidget(*form->StringGrid1));
  table->item(0, 0)->setText(QString::fromUtf8("блокнот"));
  Close();
  EXPECT_EQ(List().substr(0, 12), "1\r\n\xE1\xEB\xEE\xEA\xED\xEE\xF2\r\n");
}

}  // namespace
