#pragma once
// The system's one window, with every control, the main menu, the run timer
// and the run state. Each subsystem's directory defines its handlers as
// methods here.
#include <memory>

#include "main/run/run_state.h"
#include "main/window/form_seams.h"
#include "platform/vcl/button.h"
#include "platform/vcl/edit.h"
#include "platform/vcl/form.h"
#include "platform/vcl/label.h"
#include "platform/vcl/memo.h"
#include "platform/vcl/menu.h"
#include "platform/vcl/panel.h"
#include "platform/vcl/progress_bar.h"
#include "platform/vcl/string_grid.h"
#include "platform/vcl/timer.h"
#include "platform/vcl/track_bar.h"

class TForm1 : public TForm, public RunState {
 public:
  explicit TForm1(FormSeams seams);
  ~TForm1() override;

  // Status line of the run, and its start and stop times.
  std::unique_ptr<TLabel> Label7;
  std::unique_ptr<TLabel> Label8;

  // The program list editor.
  std::unique_ptr<TPanel> Panel1;
  std::unique_ptr<TLabel> Label1;
  std::unique_ptr<TStringGrid> StringGrid1;
  std::unique_ptr<TButton> Button1;
  std::unique_ptr<TButton> Button3;
  std::unique_ptr<TButton> Button4;
  std::unique_ptr<TButton> Button5;

  // The text panel: report, help or about text, progress and mouse pad.
  std::unique_ptr<TPanel> Panel2;
  std::unique_ptr<TLabel> Label2;
  std::unique_ptr<TMemo> Memo1;
  std::unique_ptr<TButton> Button2;
  std::unique_ptr<TProgressBar> ProgressBar1;
  std::unique_ptr<TPanel> Panel4;

  // The start parameters.
  std::unique_ptr<TPanel> Panel3;
  std::unique_ptr<TLabel> Label3;
  std::unique_ptr<TLabel> Label4;
  std::unique_ptr<TLabel> Label5;
  std::unique_ptr<TLabel> Label6;
  std::unique_ptr<TMaskEdit> MaskEdit1;
  std::unique_ptr<TButton> Button6;
  std::unique_ptr<TTrackBar> TrackBar1;

  // The main menu, in display order.
  std::unique_ptr<TMainMenu> MainMenu1;
  std::unique_ptr<TMenuItem> N1, N2, N3, N4;  // Файл
  std::unique_ptr<TMenuItem> N5, N12, N11;    // Запуск
  std::unique_ptr<TMenuItem> N15;             // Остановка
  std::unique_ptr<TMenuItem> N6, N9, N10;     // Сервис
  std::unique_ptr<TMenuItem> N7, N13, N14;    // Помощь
  std::unique_ptr<TMenuItem> N8;              // Выход

  std::unique_ptr<TTimer> Timer1;

  // Creation and closing.
  void FormCreate(TObject* Sender);
  void FormClose(TObject* Sender);
  void N8Click(TObject* Sender);

  // The run: one tick, and the pointer on the mouse pad.
  void Timer1Timer(TObject* Sender);
  void Panel4MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void BuildKeyPool(int slot);
  std::optional<std::uint8_t> PickRandomKey();
  // Starting and stopping a run.
  void Button6Click(TObject* Sender);
  void MaskEdit1KeyDown(TObject* Sender, unsigned short& Key, TShiftState Shift);
  void N12Click(TObject* Sender);
  void N11Click(TObject* Sender);
  void N15Click(TObject* Sender);

  // Desktop control.
  // The slot's launch result, when given, names the program chosen first.
  void TerminateByImageName(const AnsiString& name, std::uint32_t launched = 0);
  void TerminateByImageNameNT(const AnsiString& upperName, std::uint32_t launched = 0);

  // The program list editor.
  void N9Click(TObject* Sender);
  void Button1Click(TObject* Sender);
  void Button3Click(TObject* Sender);
  void Button4Click(TObject* Sender);

  // The text panel.
  void N2Click(TObject* Sender);
  void N3Click(TObject* Sender);
  void N13Click(TObject* Sender);
  void N14Click(TObject* Sender);
  void Button2Click(TObject* Sender);

  // The current time in the system's long time format.
  AnsiString TimeText() const;

  // What a script does with the window, each exactly as the operator's
  // clicks do it: "Быстрый запуск", "Остановка", the minutes field, the
  // switching delay's track bar, and the report saved to a file of its own.
  void QuickStart();
  void StopRun();
  void SetRunMinutes(const AnsiString& text);
  void SetSwitchDelay(int seconds);
  void SaveReportTo(const std::filesystem::path& path, const AnsiString& shownName);

  // The program list that the editor and the start read: the file given to
  // the program, else "Programs.sps" in the working directory.
  std::filesystem::path ListFile() const;

 private:
  void CreateStatusLabels();
  void CreateEditorPanel();
  void CreateTextPanel();
  void CreateParametersPanel();
  void CreateMainMenu();
  void CreateTimer();
  void ArrangeTabOrder();
  void BindEvents();

  // The tick's steps.
  void StopProgram(int slot);
  void LaunchProgram(int slot);
  void ApplyGraceRule();
  void UpdateStatusLine();
  void PressRandomKey();
  void SweepPointer();

  // Adds a line to the report, and tells the run's hooks of it.
  void Report(const AnsiString& line);

  // Reads a list file into the editor's grid.
  void LoadListIntoGrid(const std::filesystem::path& path);

  // Stop and window close: each program is killed, then asked to close.
  void KillLoop();
  // Shows the text panel titled so, with the file's text in the memo.
  void ShowTextFile(const AnsiString& title, const AnsiString& fileName);
  // The file a name stands for in the working directory; a supplied file
  // (help, about, the default list) missing there comes from the folder of
  // the supplied files.
  std::filesystem::path FileIn(const AnsiString& name) const;

  FormSeams seams_;
};

// The one window, reachable from the moment its construction begins.
extern TForm1* Form1;
