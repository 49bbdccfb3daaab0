#pragma once
// The window in the middle of a long run with sixteen programs, each with
// a long life ahead: the tick then does its usual work and nothing else.
#include "main/window/form1.h"
#include "platform/text/int_text.h"

inline void RunSixteenPrograms(TForm1& form) {
  form.ProgramCount = 16;
  for (int i = 1; i <= 16; ++i) {
    form.ProgramSlots[i].LaunchCommand = "program" + IntToStr(i);
    form.ProgramSlots[i].TicksStart = "299";
  }
  form.ProgressBar1->SetMax(100000000);
  form.RunTicks = 100000000;
  form.RunActive = true;
}
