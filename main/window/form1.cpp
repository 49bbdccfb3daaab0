/*
 * Builds the window and turns file names into paths. The constructor creates the controls first,
 * then sets their tab order and handlers, and calls FormCreate last, when each control exists.
 * Report sends one line to both the memo and the run's hooks.
 */
#include "main/window/form1.h"

#include "main/lists/program_list.h"
#include "main/window/program_icon.h"
#include "platform/files/file_names.h"
#include "platform/text/cp1251.h"
#include "platform/text/time_text.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(FormSeams seams) : seams_(std::move(seams)) {
  Form1 = this;
  SetCaption("Tessarin (версия для XP)"_ansi);
  SetIcon(ProgramIcon());
  SetBounds(429, 531, 586, 198);
  SetStayOnTop(true);
  SetFontPixels(11);
  CreateStatusLabels();
  CreateEditorPanel();
  CreateTextPanel();
  CreateParametersPanel();
  CreateMainMenu();
  CreateTimer();
  ArrangeTabOrder();
  // Must follow the Create calls, because it dereferences the controls they make.
  BindEvents();
  FormCreate(this);
}

TForm1::~TForm1() {
  // Cleared only while it still points here, so a later window's pointer survives.
  if (Form1 == this) Form1 = nullptr;
}

AnsiString TForm1::TimeText() const { return FormatLongTime(seams_.clock()); }

void TForm1::Report(const AnsiString& line) {
  Memo1->AddLine(line);
  seams_.hooks->ReportLine(line);
}

namespace {

// The files supplied with the program, read only. The operator's list and
// the report are never taken from anywhere but the working directory.
bool IsSupplied(const AnsiString& name) {
  const AnsiString upper = AnsiUpperCaseFileName(name);
  return upper == "HELP.TXX" || upper == "OPRG.TXX" || upper == "PROGRAMS.SPU";
}

}  // namespace

std::filesystem::path TForm1::FileIn(const AnsiString& name) const {
  const auto path = ResolveFileName(seams_.workDir, name);
  // A file in the working directory wins; log.txx gets this path even before it exists.
  if (seams_.suppliedDir.empty() || !IsSupplied(name) || IsFile(path)) return path;
  const auto supplied = ResolveFileName(seams_.suppliedDir, name);
  // With neither file present, the working directory's path is returned.
  return IsFile(supplied) ? supplied : path;
}

std::filesystem::path TForm1::ListFile() const {
  return seams_.programList.empty() ? FileIn(kProgramListName) : seams_.programList;
}
