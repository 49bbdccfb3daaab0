// One tick of a run, every 200 ms: stop the programs whose life is over and
// launch them again, launch the fresh ones, count down, update the status,
// press one random key and sweep the pointer over the mouse pad.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "main/window/form1.h"
#include "platform/text/cp1251.h"
#include "platform/text/int_text.h"

namespace {

// A whole number of ticks as whole seconds, rounded to the nearest.
std::int64_t TicksToSeconds(std::int64_t ticks) { return std::llround(static_cast<double>(ticks) / 5.0); }

// The report's texts, in code page 1251.
const AnsiString kStopLine = "Остановка "_ansi;
const AnsiString kLaunchLine = "Запуск "_ansi;
const AnsiString kEndLine = "Окончание работы "_ansi;
const AnsiString kRunOver = " РАБОТА ЗАКОНЧЕНА"_ansi;

std::int32_t ClampToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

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

  RunTicks = ClampToInt32(static_cast<std::int64_t>(RunTicks) - 1);
  if (RunTicks < 1) {
    Memo1->AddLine(kEndLine + TimeText());
    RunActive = false;
  }

  UpdateStatusLine();
  ProgressBar1->SetPosition(ClampToInt32(static_cast<std::int64_t>(ProgressBar1->Max()) - RunTicks));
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

void TForm1::ApplyGraceRule() {
  for (int j = 1; j <= ProgramCount; ++j) {
    const std::int32_t left = StrToInt(ProgramSlots[j].TicksLeft);
    if (left < 10) ProgramSlots[j].TicksLeft = IntToStr(static_cast<std::int64_t>(left) + 10);
  }
}

void TForm1::LaunchProgram(int i) {
  const TProgramSlot& slot = ProgramSlots[i];
  // A command longer than the buffer, or with a zero byte inside, is not cut
  // to another file's name: the launch is refused as a file not found.
  const bool fits = slot.LaunchCommand.size() < LaunchBuffer.size() &&
                    slot.LaunchCommand.find('\0') == AnsiString::npos;
  LaunchBuffer.fill(0);
  if (fits) std::memcpy(LaunchBuffer.data(), slot.LaunchCommand.data(), slot.LaunchCommand.size());
  Memo1->AddLine(kLaunchLine + slot.LaunchCommand + " " + TimeText());
  SlotHandles[i] = fits ? seams_.desktop->Launch(LaunchBuffer.data()) : desktop::kLaunchFileNotFound;
  seams_.hooks->ProgramLaunched(i);
  seams_.desktop->Pause(static_cast<std::uint32_t>(std::max(SwitchDelayMs, 0)));
  const std::int64_t paid = 5 * std::llrint(static_cast<double>(SwitchDelayMs) / 1000.0);  // halves to even
  RunTicks = ClampToInt32(std::max<std::int64_t>(static_cast<std::int64_t>(RunTicks) - paid, 0));
  // The run has paid for the pause in ticks; the timer's schedule moves on
  // by as many intervals instead of making them up afterwards.
  Timer1->SkipIntervals(ClampToInt32(paid));
  BuildKeyPool(i);
}

void TForm1::UpdateStatusLine() {
  AnsiString status = IntToStr(TicksToSeconds(RunTicks)) + " :: ";
  for (int k = 1; k <= kSlotCount; ++k) {
    const AnsiString& left = ProgramSlots[k].TicksLeft;
    if (!left.empty()) status += IntToStr(TicksToSeconds(StrToInt(left))) + "  ";
  }
  Label7->SetCaption(status);
}

void TForm1::PressRandomKey() {
  if (auto key = PickRandomKey()) {
    seams_.desktop->KeyEvent(*key, false);
    seams_.desktop->KeyEvent(*key, true);
  }
}

void TForm1::SweepPointer() {
  MouseX += MouseDX;
  MouseY += MouseDY;
  if (Panel4->Width() - 4 < MouseX) MouseDX = -MouseDX;
  if (MouseX < 4) MouseDX = -MouseDX;
  if (Panel4->Height() - 4 < MouseY) MouseDY = -MouseDY;
  if (MouseY < 4) MouseDY = -MouseDY;
  seams_.desktop->PointerMove(MouseDX, MouseDY);
  MouseOverPad = false;
}

void TForm1::Panel4MouseMove(TObject*, Qt::KeyboardModifiers, int X, int Y) {
  MouseX = X;
  MouseY = Y;
  MouseOverPad = true;
}
