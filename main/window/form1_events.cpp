// Which handler each event of the window runs.
#include "main/window/form1.h"

namespace {
// Wraps a one-argument handler as an event. The form is captured as a bare pointer, so the event
// must not fire after the form is gone.
template <class Method>
TNotifyEvent Bind(TForm1* form, Method method) {
  return [form, method](TObject* sender) { (form->*method)(sender); };
}
}  // namespace

void TForm1::BindEvents() {
  OnClose = Bind(this, &TForm1::FormClose);
  Timer1->OnTimer = Bind(this, &TForm1::Timer1Timer);
  // Bind passes the sender alone, so this event, with its shift state and coordinates, needs its
  // own lambda.
  Panel4->OnMouseMove = [this](TObject* sender, TShiftState shift, int x, int y) {
    Panel4MouseMove(sender, shift, x, y);
  };

  N2->OnClick = Bind(this, &TForm1::N2Click);
  N3->OnClick = Bind(this, &TForm1::N3Click);
  N4->OnClick = Bind(this, &TForm1::N8Click);
  N15->OnClick = Bind(this, &TForm1::N15Click);
  N13->OnClick = Bind(this, &TForm1::N13Click);
  N14->OnClick = Bind(this, &TForm1::N14Click);
  N8->OnClick = Bind(this, &TForm1::N8Click);
  Button2->OnClick = Bind(this, &TForm1::Button2Click);
  Button6->OnClick = Bind(this, &TForm1::Button6Click);
  // The key goes through by reference, so a change made in the handler reaches the caller.
  MaskEdit1->OnKeyDown = [this](TObject* sender, unsigned short& key, TShiftState shift) {
    MaskEdit1KeyDown(sender, key, shift);
  };
  N12->OnClick = Bind(this, &TForm1::N12Click);
  N11->OnClick = Bind(this, &TForm1::N11Click);
  N9->OnClick = Bind(this, &TForm1::N9Click);
  // Shares the menu item's handler: changing N9Click changes both.
  Button5->OnClick = Bind(this, &TForm1::N9Click);
  Button1->OnClick = Bind(this, &TForm1::Button1Click);
  Button3->OnClick = Bind(this, &TForm1::Button3Click);
  Button4->OnClick = Bind(this, &TForm1::Button4Click);
}
