// The program list editor: the list in a grid, one row for each program
// and one column for each text of the list file.
#include <algorithm>

#include "main/lists/program_list.h"
#include "main/window/form1.h"
#include "platform/errors/exceptions.h"
#include "platform/files/file_names.h"
#include "platform/text/cp1251.h"
#include "platform/text/int_text.h"
#include "platform/vcl/application.h"

namespace {

// The most programs a list may hold in the editor; a count beyond it is
// refused before any row is made.
constexpr std::int32_t kMaxListEntries = 10000;

const char* const kTitles[ProgramListEntry::kTexts] = {"Команда запуска", "Разрешенные клавиши", "Дополн. клавиши",
                                                       "Разрешенные команды", "Имя файла"};

}  // namespace

// "Список программ" opens Programs.sps, "По умолчанию" the default list.
void TForm1::N9Click(TObject* Sender) {
  N5->SetEnabled(false);
  N6->SetEnabled(false);
  Panel1->Show();
  const auto path = Sender == Button5.get() ? FileIn("Programs.spu") : ListFile();
  if (!IsFile(path)) {
    Application().MessageBox("Файл не найден"_ansi);
  } else {
    LoadListIntoGrid(path);
  }
  N6->SetEnabled(true);
  Button3->SetEnabled(true);
  Button4->SetEnabled(true);
  Button5->SetEnabled(true);
}

// The file is closed on every path, also when reading fails.
void TForm1::LoadListIntoGrid(const std::filesystem::path& path) {
  ProgramListReader reader;
  reader.Open(path);
  const std::int32_t count = reader.ReadCount();
  if (count > kMaxListEntries) {
    throw Exception("The program list holds " + IntToStr(count) + " programs; at most " + IntToStr(kMaxListEntries) +
                    " can be opened");
  }
  // The run table has sixteen slots; the editor shows every entry.
  ProgramCount = std::min(count, kSlotCount);
  StringGrid1->SetRowCount(count + 1);
  for (int c = 0; c < ProgramListEntry::kTexts; ++c) StringGrid1->SetCell(c, 0, cp1251::FromUtf8(kTitles[c]));
  for (int row = 1; row <= count; ++row) {
    const ProgramListEntry entry = reader.ReadEntry();
    for (int c = 0; c < ProgramListEntry::kTexts; ++c) StringGrid1->SetCell(c, row, entry.Text(c));
  }
  StringGrid1->SetFixedRows(1);
  reader.Close();
}

// "X": the grid is written to Programs.sps, always, and the editor closes.
void TForm1::Button1Click(TObject*) {
  N5->SetEnabled(true);
  std::vector<ProgramListEntry> rows;
  for (int row = 1; row < StringGrid1->RowCount(); ++row) {
    ProgramListEntry entry;
    for (int c = 0; c < ProgramListEntry::kTexts; ++c) entry.Text(c) = StringGrid1->Cell(c, row);
    rows.push_back(std::move(entry));
  }
  WriteProgramList(ListFile(), rows);
  Panel1->Hide();
}

// "Добавить": a new, empty row at the end becomes the current one.
void TForm1::Button3Click(TObject*) {
  const int row = StringGrid1->RowCount();
  for (int c = 0; c < ProgramListEntry::kTexts; ++c) StringGrid1->SetCell(c, row, "");
  StringGrid1->SetRowCount(row + 1);
  StringGrid1->SetCurrent(0, row);
}

// "Удалить": the rows below the current one move up; the last row becomes
// empty before it goes.
void TForm1::Button4Click(TObject*) {
  const int last = StringGrid1->RowCount() - 1;
  for (int k = StringGrid1->Row(); k <= last; ++k) {
    for (int c = 0; c < ProgramListEntry::kTexts; ++c) {
      StringGrid1->SetCell(c, k, k < last ? StringGrid1->Cell(c, k + 1) : AnsiString());
    }
  }
  StringGrid1->SetRowCount(last);
}
