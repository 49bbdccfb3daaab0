#include <QCloseEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "form_fixture.h"

namespace {

using WindowLayout = FormFixture;

struct Place {
  const char* name;
  TControl* control;
  QWidget* parent;
  QRect bounds;
  bool visible;
};

TEST_F(WindowLayout, EveryControlWhereTheDesignPutsIt) {
  TForm1& f = *form;
  QWidget* w = QtClient(f);
  QWidget* p1 = QtWidget(*f.Panel1);
  QWidget* p2 = QtWidget(*f.Panel2);
  QWidget* p3 = QtWidget(*f.Panel3);
  const Place places[] = {
      {"Label7", f.Label7.get(), w, {0, 131, 473, 17}, true},
      {"Label8", f.Label8.get(), w, {480, 131, 97, 17}, true},
      {"Panel1", f.Panel1.get(), w, {0, 0, 577, 129}, false},
      {"Label1", f.Label1.get(), p1, {8, 5, 89, 13}, true},
      {"Button1", f.Button1.get(), p1, {556, 4, 17, 17}, true},
      {"Button3", f.Button3.get(), p1, {304, 4, 81, 17}, true},
      {"Button4", f.Button4.get(), p1, {384, 4, 81, 17}, true},
      {"Button5", f.Button5.get(), p1, {464, 4, 81, 17}, true},
      {"Panel2", f.Panel2.get(), w, {0, 0, 577, 129}, false},
      {"Label2", f.Label2.get(), p2, {8, 5, 105, 13}, true},
      {"Memo1", f.Memo1.get(), p2, {0, 24, 473, 105}, true},
      {"Button2", f.Button2.get(), p2, {557, 4, 17, 17}, true},
      {"ProgressBar1", f.ProgressBar1.get(), p2, {208, 4, 337, 17}, true},
      {"Panel4", f.Panel4.get(), p2, {480, 26, 89, 97}, true},
      {"Panel3", f.Panel3.get(), w, {192, 8, 161, 129}, false},
      {"MaskEdit1", f.MaskEdit1.get(), p3, {112, 8, 33, 21}, true},
      {"Button6", f.Button6.get(), p3, {40, 96, 81, 25}, true},
      {"TrackBar1", f.TrackBar1.get(), p3, {2, 56, 157, 25}, true},
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.name);
    EXPECT_EQ(QtWidget(*place.control)->parentWidget(), place.parent);
    EXPECT_EQ(QtWidget(*place.control)->geometry(), place.bounds);
    EXPECT_EQ(place.control->Visible(), place.visible);
  }
  // Later siblings lie above: the parameters panel over the text panel over the editor.
  const auto order = w->children();
  EXPECT_LT(order.indexOf(p1), order.indexOf(p2));
  EXPECT_LT(order.indexOf(p2), order.indexOf(p3));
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

TEST_F(WindowLayout, MenusInDisplayOrderWithTheirAccessKeys) {
  const auto top = QtMenuBar(*form->MainMenu1)->actions();
  std::vector<std::string> bar;
  for (QAction* a : top) bar.push_back(a->text().toStdString());
  EXPECT_EQ(bar, (std::vector<std::string>{"&Файл", "&Запуск", "&Остановка", "&Сервис", "&Помощь", "&Выход"}));

  auto items = [](TMenuItem& list) {
    std::vector<std::string> out;
    for (QAction* a : QtList(list)->actions()) out.push_back(a->text().toStdString());
    return out;
  };
  EXPECT_EQ(items(*form->N1), (std::vector<std::string>{"&Сохранить отчет", "&Открыть отчет", "&Выход"}));
  EXPECT_EQ(items(*form->N5), (std::vector<std::string>{"&Быстрый запуск", "&Запуск с параметрами"}));
  EXPECT_EQ(items(*form->N6), (std::vector<std::string>{"&Список программ", "&Параметры"}));
  EXPECT_EQ(items(*form->N7), (std::vector<std::string>{"&Помощь", "&О программе"}));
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
