// The window as either backend shows it, one test for both: every control
// in the place the design gives it, the texts of its labels and buttons,
// and the menus with their access keys.
#include "main/window/form1.h"
#include "shown_window.h"
#include "window_fixture.h"

namespace {

using WindowDesign = FormFixture;

struct Place {
  const char* name;
  TControl* control;
  const void* parent;
  ShownBox bounds;
  bool visible;
};

TEST_F(WindowDesign, EveryControlWhereTheDesignPutsIt) {
  TForm1& f = *form;
  const void* w = ShownClient(f);
  const void* p1 = Shown(*f.Panel1);
  const void* p2 = Shown(*f.Panel2);
  const void* p3 = Shown(*f.Panel3);
  const Place places[] = {
      {"Label7", f.Label7.get(), w, {0, 131, 438, 17}, true},
      {"Label8", f.Label8.get(), w, {445, 131, 132, 17}, true},
      {"Panel1", f.Panel1.get(), w, {0, 0, 577, 129}, false},
      {"Label1", f.Label1.get(), p1, {8, 5, 89, 13}, true},
      {"StringGrid1", f.StringGrid1.get(), p1, {0, 24, 577, 105}, true},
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
    EXPECT_EQ(ShownParent(*place.control), place.parent);
    EXPECT_EQ(ShownBounds(*place.control), place.bounds);
    EXPECT_EQ(place.control->Visible(), place.visible);
  }
}

TEST_F(WindowDesign, LabelsAndButtonsShowTheirTexts) {
  TForm1& f = *form;
  const std::pair<const TControl*, const char*> texts[] = {
      {f.Label1.get(), "Программы"},
      {f.Label3.get(), "Выполнять (мин)"},
      {f.Label4.get(), "Задержка переключения (c)"},
      {f.Label5.get(), "0"},
      {f.Label6.get(), "25"},
      {f.Button1.get(), "X"},
      {f.Button2.get(), "X"},
      {f.Button3.get(), "Добавить"},
      {f.Button4.get(), "Удалить"},
      {f.Button5.get(), "По умолчанию"},
      {f.Button6.get(), "OK"},
  };
  for (const auto& [control, text] : texts) EXPECT_EQ(ShownText(*control), text);
}

TEST_F(WindowDesign, MenusInDisplayOrderWithTheirAccessKeys) {
  using Texts = std::vector<std::string>;
  EXPECT_EQ(ShownMenuBar(*form), (Texts{"&Файл", "&Запуск", "&Остановка", "&Сервис", "&Помощь", "&Выход"}));
  EXPECT_EQ(ShownMenuList(*form, 0), (Texts{"&Сохранить отчет", "&Открыть отчет", "&Выход"}));
  EXPECT_EQ(ShownMenuList(*form, 1), (Texts{"&Быстрый запуск", "&Запуск с параметрами"}));
  EXPECT_EQ(ShownMenuList(*form, 2), Texts{}) << "Остановка has no list";
  EXPECT_EQ(ShownMenuList(*form, 3), (Texts{"&Список программ", "&Параметры"}));
  EXPECT_EQ(ShownMenuList(*form, 4), (Texts{"&Помощь", "&О программе"}));
}

}  // namespace
