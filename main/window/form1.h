#pragma once
// The system's one window, with every control, the run timer and the run
// state. Each subsystem's directory defines its handlers as methods here.
#include <memory>

#include "run/run_state.h"
#include "vcl/form.h"
#include "vcl/label.h"
#include "vcl/memo.h"
#include "vcl/panel.h"
#include "vcl/progress_bar.h"
#include "vcl/timer.h"
#include "window/form_seams.h"

class TForm1 : public TForm, public RunState {
 public:
  explicit TForm1(FormSeams seams);
  ~TForm1() override;

  // Status line and start and stop times.
  std::unique_ptr<TLabel> Label7;
  std::unique_ptr<TLabel> Label8;
  // The text panel with the report, the progress bar and the mouse pad.
  std::unique_ptr<TPanel> Panel2;
  std::unique_ptr<TMemo> Memo1;
  std::unique_ptr<TProgressBar> ProgressBar1;
  std::unique_ptr<TPanel> Panel4;
  std::unique_ptr<TTimer> Timer1;

  // Creation.
  void FormCreate(TObject* Sender);

  // The run: one tick, and the pointer on the mouse pad.
  void Timer1Timer(TObject* Sender);
  void Panel4MouseMove(TObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
  void BuildKeyPool(int slot);
  std::optional<std::uint8_t> PickRandomKey();

  // Desktop control.
  void TerminateByImageName(const AnsiString& name);
  void TerminateByImageNameNT(const AnsiString& upperName);

  // The current time in the system's long time format.
  AnsiString TimeText() const;

 private:
  void CreateStatusLabels();
  void CreateTextPanel();
  void CreateTimer();
  void BindEvents();

  // The tick's steps.
  void StopProgram(int slot);
  void LaunchProgram(int slot);
  void ApplyGraceRule();
  void UpdateStatusLine();
  void PressRandomKey();
  void SweepPointer();

  FormSeams seams_;
};

// The one window, reachable from the moment its construction begins.
extern TForm1* Form1;
