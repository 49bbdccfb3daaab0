// Which handler each event of the window runs.
#include "window/form1.h"

void TForm1::BindEvents() {
  Timer1->OnTimer = [this](TObject* sender) { Timer1Timer(sender); };
  Panel4->OnMouseMove = [this](TObject* sender, Qt::KeyboardModifiers shift, int x, int y) {
    Panel4MouseMove(sender, shift, x, y);
  };
}
