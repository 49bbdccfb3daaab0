// The text panel shows one text at a time: the report, the help or the
// about text. The report is the memo's text; run start and the tick add
// their lines to it.
#include "main/window/form1.h"
#include "platform/text/cp1251.h"
#include "platform/vcl/application.h"

void TForm1::ShowTextFile(const AnsiString& title, const AnsiString& fileName) {
  Label2->SetCaption(title);
  Panel2->Show();
  Memo1->Clear();
  Memo1->LoadFromFile(FileIn(fileName), fileName);
}

void TForm1::N3Click(TObject*) {
  ShowTextFile("Отчет"_ansi, "log.txx");
  N2->SetEnabled(true);
}

void TForm1::N13Click(TObject*) { ShowTextFile("Помощь"_ansi, "help.txx"); }

void TForm1::N14Click(TObject*) { ShowTextFile("О программе"_ansi, "oprg.txx"); }

void TForm1::N2Click(TObject*) {
  Memo1->SaveToFile(FileIn("log.txx"), "log.txx");
  Application().MessageBox("Отчет сохранен"_ansi);
}

void TForm1::SaveReportTo(const std::filesystem::path& path, const AnsiString& shownName) {
  Memo1->SaveToFile(path, shownName);
}

void TForm1::Button2Click(TObject*) {
  N6->SetEnabled(true);
  Panel2->Hide();
}
