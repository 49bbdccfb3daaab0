// The controls of the window, in creation order: of two siblings that
// overlap, the one created later lies above.
#include "text/cp1251.h"
#include "window/form1.h"

void TForm1::CreateStatusLabels() {
  Label7 = std::make_unique<TLabel>(Client());
  Label7->SetAutoSize(false);
  Label7->SetBounds(0, 131, 473, 17);
  Label8 = std::make_unique<TLabel>(Client());
  Label8->SetAutoSize(false);
  Label8->SetBounds(480, 131, 97, 17);
}

void TForm1::CreateTextPanel() {
  Panel2 = std::make_unique<TPanel>(Client());
  Panel2->SetBounds(0, 0, 577, 129);
  Panel2->SetCaption("Panel2");
  Panel2->Hide();

  Memo1 = std::make_unique<TMemo>(Panel2->Widget());
  Memo1->SetBounds(0, 24, 473, 105);

  ProgressBar1 = std::make_unique<TProgressBar>(Panel2->Widget());
  ProgressBar1->SetBounds(208, 4, 337, 17);

  Panel4 = std::make_unique<TPanel>(Panel2->Widget());
  Panel4->SetBounds(480, 26, 89, 97);
  Panel4->SetCaption("Для Мыши"_ansi);
}

void TForm1::CreateTimer() {
  Timer1 = std::make_unique<TTimer>();
  Timer1->SetInterval(200);
  Timer1->SetEnabled(false);
}
