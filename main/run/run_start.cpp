// Starting a run: the earlier run is stopped, the parameters become the
// run's clock and switching delay, the report gets its start line, and the
// programs of the program list fill the run table with a life each.
#include <algorithm>

#include "main/lists/program_list.h"
#include "main/run/run_parameters.h"
#include "main/run/tick_rules.h"
#include "main/window/form1.h"
#include "platform/desktop/virtual_key_codes.h"
#include "platform/errors/exceptions.h"
#include "platform/files/file_names.h"
#include "platform/text/cp1251.h"
#include "platform/text/int_text.h"

void TForm1::Button6Click(TObject*) {
  seams_.hooks->StartBegins();
  Label7->SetCaption("");
  Label8->SetCaption("");
  N6->SetEnabled(false);
  N15->Click();
  SwitchDelayMs = TrackBar1->Position() * 1000;

  RunTicks = RunTicksOfMinutes(MaskEdit1->Text());
  ProgressBar1->SetMax(RunTicks);

  Panel3->Hide();
  Panel2->Show();
  Label2->SetCaption("Отчет"_ansi);
  Report("Старт "_ansi + TimeText());
  for (int i = 1; i <= kSlotCount; ++i) ProgramSlots[i] = TProgramSlot{};

  const auto list = ListFile();
  ProgramListReader reader;
  if (seams_.programListText) {
    reader.OpenText(*seams_.programListText);
  } else {
    if (!IsFile(list)) return;
    reader.Open(list);
  }
  // A count that fails to read leaves no programs to stop later.
  ProgramCount = 0;
  // The run table has sixteen slots: a longer list runs its first sixteen.
  ProgramCount = std::min(reader.ReadCount(), kSlotCount);
  if (ProgramCount > 0) {
    for (int i = 1; i <= ProgramCount; ++i) {
      const ProgramListEntry entry = reader.ReadEntry();
      TProgramSlot& slot = ProgramSlots[i];
      slot.LaunchCommand = entry.LaunchCommand;
      slot.AllowedKeys = entry.AllowedKeys;
      slot.ExtraKeys = entry.ExtraKeys;
      slot.AllowedCommands = entry.AllowedCommands;
      slot.ImageName = entry.ImageName;
      const AnsiString life = IntToStr(seams_.choices->NewLife(i, *seams_.random));
      slot.TicksLeft = life;
      slot.TicksStart = life;
    }
    seams_.desktop->RunBegins();
    RunActive = true;
    Timer1->SetEnabled(true);
    seams_.hooks->RunBegan(MaskEdit1->Text(), list);
  }
  reader.Close();
}

// Enter in the minutes field starts the run as "OK" does.
void TForm1::MaskEdit1KeyDown(TObject*, unsigned short& Key, TShiftState) {
  if (Key == vk::Return) Button6->Click();
}

// "Быстрый запуск": whatever the two parameter controls hold.
void TForm1::N12Click(TObject*) { Button6->Click(); }

void TForm1::QuickStart() { N12Click(N12.get()); }

void TForm1::SetRunMinutes(const AnsiString& text) { MaskEdit1->SetText(text); }

void TForm1::SetSwitchDelay(int seconds) { TrackBar1->SetPosition(seconds); }

// "Запуск с параметрами" only shows the parameters.
void TForm1::N11Click(TObject*) {
  Panel3->Show();
  MaskEdit1->SetFocus();
}
