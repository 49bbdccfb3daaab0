// One tick of a run, every 200 ms: stop the programs whose life is over and
// launch them again, launch the fresh ones, count down, update the status,
// press one random key (unless the simulator's own window would take it)
// and sweep the pointer over the mouse pad. What the tick leaves to chance
// and to the sweep it asks of the form's choices (tick_choices.h): the
// run's rules in an ordinary run, a journal in a replay.
#include <algorithm>

#include "main/run/tick_choices.h"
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

// Why a key was not pressed.
constexpr const char* kWithheldOwnWindow = "own window";

// The desktop holds the input given while this lives, and sends it at the end.
class InputHold {
 public:
  explicit InputHold(desktop::Desktop& desk) : desk_(desk) { desk_.HoldInput(); }
  ~InputHold() { desk_.SendHeldInput(); }
  InputHold(const InputHold&) = delete;
  InputHold& operator=(const InputHold&) = delete;

 private:
  desktop::Desktop& desk_;
};

}  // namespace

void TForm1::Timer1Timer(TObject*) {
  Timer1->SetEnabled(false);
  seams_.hooks->TickBegins();
  TickChoices& choices = *seams_.choices;
  choices.TickBegins();

  if (ProgramCount > 0) {
    const int count = ProgramCount;
    for (int i = 1; i <= count && !seams_.hooks->StopAsked(); ++i) {
      const bool due = StrToInt(ProgramSlots[i].TicksLeft) == 0 || seams_.hooks->EndsLifeNow(i);
      if (choices.Stops(i, due)) StopProgram(i);
      if (choices.Launches(i, ProgramSlots[i].TicksLeft == ProgramSlots[i].TicksStart)) LaunchProgram(i);
      const std::int32_t left = StrToInt(ProgramSlots[i].TicksLeft);
      if (left >= 0) ProgramSlots[i].TicksLeft = IntToStr(left - 1);
    }
  }

  if (choices.RunOver(CountRunDown(*this))) {
    Report(kEndLine + TimeText());
    RunActive = false;
  }

  UpdateStatusLine();
  ProgressBar1->SetPosition(ProgressPosition(*this, ProgressBar1->Max()));
  {
    // The key and the pointer step go to the system together.
    const InputHold hold(*seams_.desktop);
    PressRandomKey();
    SweepPointer();
  }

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
  Report(kStopLine + slot.LaunchCommand + " " + TimeText());
  const AnsiString life = IntToStr(seams_.choices->NewLife(i, *seams_.random));
  slot.TicksLeft = life;
  slot.TicksStart = life;
  seams_.desktop->CloseRequest(SlotHandles[i]);
  TerminateByImageName(slot.ImageName, SlotHandles[i]);
  seams_.desktop->EndLaunch(SlotHandles[i]);
  if (seams_.choices->Graces()) ApplyGraceRule();
}

void TForm1::ApplyGraceRule() { ::ApplyGraceRule(*this); }

void TForm1::LaunchProgram(int i) {
  const TProgramSlot& slot = ProgramSlots[i];
  // A command that does not fit the buffer is refused as a file not found.
  const bool fits = CopyLaunchCommand(*this, i);
  Report(kLaunchLine + slot.LaunchCommand + " " + TimeText());
  seams_.hooks->ProgramLaunching(i);
  SlotHandles[i] = fits ? seams_.desktop->Launch(LaunchBuffer.data()) : desktop::kLaunchFileNotFound;
  seams_.hooks->ProgramLaunched(i);
  const std::uint32_t pause = seams_.choices->PauseMs(i, SwitchDelayMs);
  seams_.desktop->Pause(pause);
  // The run has paid for the pause in ticks; the timer's schedule moves on
  // by as many intervals instead of making them up afterwards.
  Timer1->SkipIntervals(seams_.choices->IntervalsPaused(PayForPause(*this), pause));
  BuildKeyPool(i);
}

void TForm1::UpdateStatusLine() { Label7->SetCaption(StatusLine(*this)); }

// A key is drawn every tick, and withheld while one of the simulator's own
// windows has the keyboard: it would land in the report, a box or the list
// editor, where random keys are corrupted data. A replay withholds too the
// keys its journal says were withheld.
void TForm1::PressRandomKey() {
  for (const KeyChoice& choice : seams_.choices->Keys(*this, *seams_.random)) {
    if (!choice.withheld.empty()) {
      seams_.hooks->KeyWithheld(choice.key, choice.withheld.c_str());
      continue;
    }
    if (seams_.desktop->KeysGoTo().ownWindow) {
      seams_.hooks->KeyWithheld(choice.key, kWithheldOwnWindow);
      continue;
    }
    seams_.desktop->KeyEvent(choice.key, false);
    seams_.desktop->KeyEvent(choice.key, true);
  }
}

void TForm1::SweepPointer() {
  for (const PointerStep& step : seams_.choices->PointerSteps(*this, Panel4->Width(), Panel4->Height())) {
    seams_.desktop->PointerMove(step.dx, step.dy);
  }
}

void TForm1::Panel4MouseMove(TObject*, TShiftState, int X, int Y) {
  MouseX = X;
  MouseY = Y;
  MouseOverPad = true;
}
