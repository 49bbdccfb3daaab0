#include <QCloseEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "form_fixture.h"

namespace {

using WindowLayout = FormFixture;

// Where each control is, both backends' test says (window/design_test.cpp).
TEST_F(WindowLayout, LaterSiblingsLieAbove) {
  TForm1& f = *form;
  QWidget* w = QtClient(f);
  // The parameters panel over the text panel over the editor.
  const auto order = w->children();
  EXPECT_LT(order.indexOf(QtWidget(*f.Panel1)), order.indexOf(QtWidget(*f.Panel2)));
  EXPECT_LT(order.indexOf(QtWidget(*f.Panel2)), order.indexOf(QtWidget(*f.Panel3)));
}

TEST_F(WindowLayout, CaptionsAndStartSettings) {
  TForm1& f = *form;
  EXPECT_EQ(cp1251::ToUtf8(f.Caption()), "Tessarin (версия для XP)");
  EXPECT_TRUE(QtWindow(f)->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(QtWindow(f)->font().pixelSize(), 11);
  EXPECT_EQ(cp1251::ToUtf8(f.Panel4->Caption()), "Для Мыши");
  EXPECT_EQ(f.Panel1->Caption(), "Panel1");
  EXPECT_EQ(f.Panel2->Caption(), "Panel2");
  EXPECT_EQ(f.Panel3->Caption(), "");
  EXPECT_EQ(cp1251::ToUtf8(f.Label1->Caption()), "Программы");
  EXPECT_EQ(cp1251::ToUtf8(f.Label3->Caption()), "Выполнять (мин)");
  EXPECT_EQ(cp1251::ToUtf8(f.Label4->Caption()), "Задержка переключения (c)");
  EXPECT_EQ(f.Label5->Caption(), "0");
  EXPECT_EQ(f.Label6->Caption(), "25");
  EXPECT_EQ(f.Button1->Caption(), "X");
  EXPECT_TRUE(QtWidget(*f.Button1)->font().bold());
  EXPECT_TRUE(QtWidget(*f.Button2)->font().bold());
  EXPECT_EQ(cp1251::ToUtf8(f.Button5->Caption()), "По умолчанию");
  EXPECT_EQ(f.Button6->Caption(), "OK");
  EXPECT_EQ(f.MaskEdit1->Text(), "");
  EXPECT_EQ(f.TrackBar1->Min(), 0);
  EXPECT_EQ(f.TrackBar1->Max(), 25);
  EXPECT_EQ(f.TrackBar1->Position(), 3);
  EXPECT_EQ(f.ProgressBar1->Min(), 0);
  EXPECT_EQ(f.ProgressBar1->Max(), 100);
  EXPECT_EQ(f.ProgressBar1->Position(), 0);
  EXPECT_EQ(f.Label2->Caption(), "");
  EXPECT_EQ(f.Memo1->Text(), "");
  EXPECT_FALSE(f.Timer1->Enabled());
  EXPECT_EQ(f.Timer1->Interval(), 200);
}

TEST_F(WindowLayout, FormCreateSetsTheRunState) {
  EXPECT_EQ(random.randomizeCalls, 1);
  EXPECT_EQ(form->KeyPool, "123 456 789 0- QWE RTY UIO PAS DFG HJK LZX CVB NM, .");
  EXPECT_EQ(form->MouseDX, 4);
  EXPECT_EQ(form->MouseDY, -4);
  EXPECT_EQ(form->MouseX, 429 + 480 + 10);
  EXPECT_EQ(form->MouseY, 531 + 26 + 10);
  EXPECT_FALSE(form->RunActive);
  EXPECT_EQ(form->SwitchDelayMs, 3000);
  EXPECT_EQ(form->ProgramCount, 0);
  EXPECT_EQ(form->RunTicks, 0);
}

// The menus' texts, both backends' test says (window/design_test.cpp).
TEST_F(WindowLayout, EveryMenuItemStartsEnabledButOne) {
  EXPECT_FALSE(form->N10->Enabled());
  for (TMenuItem* item : {form->N1.get(), form->N2.get(), form->N3.get(), form->N4.get(), form->N5.get(),
                          form->N12.get(), form->N11.get(), form->N15.get(), form->N6.get(), form->N9.get(),
                          form->N7.get(), form->N13.get(), form->N14.get(), form->N8.get()}) {
    EXPECT_TRUE(item->Enabled()) << cp1251::ToUtf8(item->Caption());
  }
}

TEST_F(WindowLayout, BothExitItemsCloseTheWindowAndFormCloseRunsOnce) {
  form->ProgramCount = 1;
  form->ProgramSlots[1].ImageName = "a.exe";
  form->SlotHandles[1] = 77;
  form->Show();
  QtAction(*form->N4)->trigger();
  EXPECT_TRUE(form->Closed());
  EXPECT_FALSE(QtWindow(*form)->isVisible());
  QtAction(*form->N8)->trigger();
  form->Close();
  EXPECT_EQ(std::count(desk.calls.begin(), desk.calls.end(), "close 77"), 1) << "FormClose ran once";
  EXPECT_EQ(std::count(desk.calls.begin(), desk.calls.end(), "end 77"), 1) << "and ended what the launch left";
}

TEST_F(WindowLayout, TheCloseBoxRunsFormCloseToo) {
  form->ProgramCount = 1;
  form->SlotHandles[1] = 78;
  form->Show();
  QCloseEvent event;
  QApplication::sendEvent(QtWindow(*form), &event);
  EXPECT_EQ(std::count(desk.calls.begin(), desk.calls.end(), "close 78"), 1);
}

}  // namespace
