// Stopping a run, and closing the window: every program of the run table
// is killed by its executable's name and then asked to close, and whatever
// its launch left running (a script's children, the program a document was
// opened with) ends after that; last, whatever any launch of the runs left
// behind anywhere (a helper that started a session of its own).
#include "main/window/form1.h"

void TForm1::KillLoop() {
  const int count = ProgramCount;
  for (int i = 1; i <= count; ++i) {
    TerminateByImageName(ProgramSlots[i].ImageName, SlotHandles[i]);
    seams_.desktop->CloseRequest(SlotHandles[i]);
    seams_.desktop->EndLaunch(SlotHandles[i]);
  }
  seams_.desktop->EndLeftovers();
}

void TForm1::N15Click(TObject*) {
  seams_.hooks->StopBegins();
  RunActive = false;
  Timer1->SetEnabled(false);
  KillLoop();
  Label8->SetCaption(Label8->Caption() + "-" + TimeText());
}

void TForm1::StopRun() { N15Click(N15.get()); }

void TForm1::FormClose(TObject*) {
  seams_.hooks->WindowClosing();
  KillLoop();
}
