// One tick of a run, every 200 ms: stop the programs whose life is over and
// launch them again, launch the fresh ones, count down, update the status,
// press one random key and sweep the pointer over the mouse pad.
#include <algorithm>

#include "main/run/tick_rules.h"
#include "main/window/form1.h"
#include "platform/text/cp1251.h"
#include "platform/text/int_text.h"

namespace {

// The report's texts, in code page 1251.
const AnsiString kStopLine = "Остановка "_ansi;
const AnsiString kLaunchLine = "Запуск "_ansi;
const AnsiString kEndLine = "Окончание работы "_ansi;
const AnsiString kRunOver = " РАБОТА ЗАКОНЧЕНА"_ansi;

}  // namespace

void TForm1::Timer1Timer(TObject*) {
  Timer1->SetEnabled(false);
  seams_.hooks->TickBegins();

  if (ProgramCount > 0) {
    const int count = ProgramCount;
    for (int i = 1; i <= count; ++i) {
      if (StrToInt(ProgramSlots[i].TicksLeft) == 0) StopProgram(i);
      if (ProgramSlots[i].TicksLeft == ProgramSlots[i].TicksStart) LaunchProgram(i);
      const std::int32_t left = StrToInt(ProgramSlots[i].TicksLeft);
      if (left >= 0) ProgramSlots[i].TicksLeft = IntToStr(left - 1);
    }
  }

  if (CountRunDown(*this)) {
    Memo1->AddLine(kEndLine + TimeText());
    RunActive = false;
  }

  UpdateStatusLine();
  ProgressBar1->SetPosition(ProgressPosition(*this, ProgressBar1->Max()));
  PressRandomKey();
  if (MouseOverPad) SweepPointer();

  if (RunActive) {
    Timer1->SetEnabled(true);
  } else {
    Label7->SetCaption(kRunOver);
    Label8->SetCaption(Label8->Caption() + "-" + TimeText());
  }
  seams_.hooks->TickEnded();
}

// A program whose life is over gets the close request before the kill, and
// whatever its launch left running ends after both; the grace rule then
// keeps the others from ending right after it.
void TForm1::StopProgram(int i) {
  TProgramSlot& slot = ProgramSlots[i];
  Memo1->AddLine(kStopLine + slot.LaunchCommand + " " + TimeText());
  const AnsiString life = IntToStr(DrawLife(*seams_.random));
  slot.TicksLeft = life;
  slot.TicksStart = life;
  seams_.desktop->CloseRequest(SlotHandles[i]);
  TerminateByImageName(slot.ImageName);
  seams_.desktop->EndLaunch(SlotHandles[i]);
  ApplyGraceRule();
}

void TForm1::ApplyGraceRule() { ::ApplyGraceRule(*this); }

void TForm1::LaunchProgram(int i) {
  const TProgramSlot& slot = ProgramSlots[i];
  // A command that does not fit the buffer is refused as a file not found.
  const bool fits = CopyLaunchCommand(*this, i);
  Memo1->AddLine(kLaunchLine + slot.LaunchCommand + " " + TimeText());
  SlotHandles[i] = fits ? seams_.desktop->Launch(LaunchBuffer.data()) : desktop::kLaunchFileNotFound;
  seams_.hooks->ProgramLaunched(i);
  seams_.desktop->Pause(static_cast<std::uint32_t>(std::max(SwitchDelayMs, 0)));
  // The run has paid for the pause in ticks; the timer's schedule moves on
  // by as many intervals instead of making them up afterwards.
  Timer1->SkipIntervals(PayForPause(*this));
  BuildKeyPool(i);
}

void TForm1::UpdateStatusLine() { Label7->SetCaption(StatusLine(*this)); }

void TForm1::PressRandomKey() {
  if (auto key = PickRandomKey()) {
    seams_.desktop->KeyEvent(*key, false);
    seams_.desktop->KeyEvent(*key, true);
  }
}

void TForm1::SweepPointer() {
  const PointerStep step = SweepPad(*this, Panel4->Width(), Panel4->Height());
  seams_.desktop->PointerMove(step.dx, step.dy);
}

void TForm1::Panel4MouseMove(TObject*, TShiftState, int X, int Y) {
  MouseX = X;
  MouseY = Y;
  MouseOverPad = true;
}
