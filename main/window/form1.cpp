#include "window/form1.h"

#include "text/cp1251.h"
#include "text/time_text.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(FormSeams seams) : seams_(std::move(seams)) {
  Form1 = this;
  SetCaption("Tessarin (версия для XP)"_ansi);
  SetBounds(429, 531, 586, 198);
  SetStayOnTop(true);
  CreateStatusLabels();
  CreateTextPanel();
  CreateTimer();
  BindEvents();
  FormCreate(this);
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

AnsiString TForm1::TimeText() const { return FormatLongTime(seams_.clock()); }
