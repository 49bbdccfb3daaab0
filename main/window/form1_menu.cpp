// The main menu in display order. "Остановка" and "Выход" on the bar are
// commands themselves; the other entries open a list.
#include "main/window/form1.h"
#include "platform/text/cp1251.h"

void TForm1::CreateMainMenu() {
  MainMenu1 = std::make_unique<TMainMenu>(*this);

  N1 = TMenuItem::DropDown(*MainMenu1, "Файл"_ansi);
  N2 = TMenuItem::Item(*N1, "Сохранить отчет"_ansi);
  N3 = TMenuItem::Item(*N1, "Открыть отчет"_ansi);
  N4 = TMenuItem::Item(*N1, "Выход"_ansi);

  N5 = TMenuItem::DropDown(*MainMenu1, "Запуск"_ansi);
  N12 = TMenuItem::Item(*N5, "Быстрый запуск"_ansi);
  N11 = TMenuItem::Item(*N5, "Запуск с параметрами"_ansi);

  N15 = TMenuItem::Command(*MainMenu1, "Остановка"_ansi);

  N6 = TMenuItem::DropDown(*MainMenu1, "Сервис"_ansi);
  N9 = TMenuItem::Item(*N6, "Список программ"_ansi);
  N10 = TMenuItem::Item(*N6, "Параметры"_ansi);
  N10->SetEnabled(false);  // and nothing ever enables it

  N7 = TMenuItem::DropDown(*MainMenu1, "Помощь"_ansi);
  N13 = TMenuItem::Item(*N7, "Помощь"_ansi);
  N14 = TMenuItem::Item(*N7, "О программе"_ansi);

  N8 = TMenuItem::Command(*MainMenu1, "Выход"_ansi);
}
