// The controls of the window, in creation order: of two siblings that
// overlap, the one created later lies above. No control is anchored but at
// its top-left corner, so resizing the window moves nothing.
#include "main/run/run_parameters.h"
#include "main/window/form1.h"
#include "platform/text/cp1251.h"
#include "platform/text/int_text.h"

namespace {

// For labels whose place and size must hold whatever text they are given later; automatic sizing
// is therefore turned off.
std::unique_ptr<TLabel> FixedLabel(TContainer& parent, int left, int top, int width, int height) {
  auto label = std::make_unique<TLabel>(parent);
  label->SetAutoSize(false);
  label->SetBounds(left, top, width, height);
  return label;
}

std::unique_ptr<TLabel> CaptionLabel(TContainer& parent, int left, int top, const AnsiString& caption) {
  auto label = std::make_unique<TLabel>(parent);
  // The width of 0 is only a start: automatic sizing is left as the label has it, so the caption
  // can set the width.
  label->SetBounds(left, top, 0, 13);
  label->SetCaption(caption);
  return label;
}

std::unique_ptr<TButton> Button(TContainer& parent, int left, int top, int width, int height,
                                const AnsiString& caption) {
  auto button = std::make_unique<TButton>(parent);
  button->SetBounds(left, top, width, height);
  button->SetCaption(caption);
  return button;
}

std::unique_ptr<TPanel> Panel(TContainer& parent, int left, int top, int width, int height, const AnsiString& caption) {
  auto panel = std::make_unique<TPanel>(parent);
  panel->SetBounds(left, top, width, height);
  panel->SetCaption(caption);
  return panel;
}

}  // namespace

// Label8, the start and stop times, ends where the client area does, and
// is as wide as they are at their widest in a 12-hour format,
// "-12:00:00 PM-12:00:00 PM" (Liberation Sans: 130 pixels on Win32, 132 on
// Qt); the status line keeps the same gap before it.
void TForm1::CreateStatusLabels() {
  Label7 = FixedLabel(*this, 0, 131, 438, 17);
  Label8 = FixedLabel(*this, 445, 131, 132, 17);
}

void TForm1::CreateEditorPanel() {
  Panel1 = Panel(*this, 0, 0, 577, 129, "Panel1");
  // This panel and Panel2 cover the same area, so both start hidden.
  Panel1->Hide();
  TPanel& p = *Panel1;
  Label1 = FixedLabel(p, 8, 5, 89, 13);
  Label1->SetCaption("Программы"_ansi);
  StringGrid1 = std::make_unique<TStringGrid>(p, 5);
  StringGrid1->SetBounds(0, 24, 577, 105);
  // Five columns of 110 take 550 of the 577 pixels, and five rows of 16 take 80 of the 105.
  StringGrid1->SetDefaultSizes(110, 16);
  StringGrid1->SetRowCount(5);
  // The fixed row counts among the five, which leaves four for entries.
  StringGrid1->SetFixedRows(1);
  Button1 = Button(p, 556, 4, 17, 17, "X");
  Button1->SetBold(true);
  // Each of these three buttons is 81 wide but starts 80 after the last, so neighbours share one
  // pixel column: 304 + 81 = 385, while the next begins at 384.
  Button3 = Button(p, 304, 4, 81, 17, "Добавить"_ansi);
  Button4 = Button(p, 384, 4, 81, 17, "Удалить"_ansi);
  Button5 = Button(p, 464, 4, 81, 17, "По умолчанию"_ansi);
}

void TForm1::CreateTextPanel() {
  Panel2 = Panel(*this, 0, 0, 577, 129, "Panel2");
  Panel2->Hide();
  TPanel& p = *Panel2;
  Label2 = FixedLabel(p, 8, 5, 105, 13);
  Memo1 = std::make_unique<TMemo>(p);
  // Ends at 473, which leaves the strip from 480 on for the mouse pad.
  Memo1->SetBounds(0, 24, 473, 105);
  Button2 = Button(p, 557, 4, 17, 17, "X");
  Button2->SetBold(true);
  ProgressBar1 = std::make_unique<TProgressBar>(p);
  ProgressBar1->SetBounds(208, 4, 337, 17);
  Panel4 = Panel(p, 480, 26, 89, 97, "Для Мыши"_ansi);
}

void TForm1::CreateParametersPanel() {
  // Reaches down to 8 + 129 = 137, six pixels into the status labels at 131. It is created after
  // them and so covers them there.
  Panel3 = Panel(*this, 192, 8, 161, 129, "");
  Panel3->Hide();
  TPanel& p = *Panel3;
  Label3 = CaptionLabel(p, 16, 11, "Выполнять (мин)"_ansi);
  Label4 = CaptionLabel(p, 8, 40, "Задержка переключения (c)"_ansi);  // the last letter is a Latin c
  Label5 = CaptionLabel(p, 8, 80, "0");
  // Takes its text from the constant that also limits the track bar, so the scale's end and its
  // label agree.
  Label6 = CaptionLabel(p, 144, 80, IntToStr(kLongestSwitchDelay));
  MaskEdit1 = std::make_unique<TMaskEdit>(p);
  MaskEdit1->SetBounds(112, 8, 33, 21);
  Button6 = Button(p, 40, 96, 81, 25, "OK");
  TrackBar1 = std::make_unique<TTrackBar>(p);
  TrackBar1->SetBounds(2, 56, 157, 25);
  TrackBar1->SetRange(0, kLongestSwitchDelay);
  // Set after the range, so that the starting delay of 3 seconds is placed on the final scale.
  TrackBar1->SetPosition(3);
}

void TForm1::CreateTimer() {
  Timer1 = std::make_unique<TTimer>();
  Timer1->SetInterval(seams_.choices->TickMs());
  Timer1->SetEnabled(false);
}

// Takes pointers from all three panels, so it must run after they are built.
void TForm1::ArrangeTabOrder() {
  SetTabOrder({StringGrid1.get(), Button1.get(), Button3.get(), Button4.get(), Button5.get(),  // the editor
               Memo1.get(), Button2.get(),                                                   // the text panel
               MaskEdit1.get(), Button6.get(), TrackBar1.get()});                            // the parameters
}
