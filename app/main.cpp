// Starts the program: the application object, the one window Form1 and the
// message loop.
#include <QApplication>
#include <clocale>
#include <filesystem>

#include "vcl/application.h"
#include "window/form1.h"

int main(int argc, char* argv[]) {
  std::setlocale(LC_TIME, "");
  QApplication qt(argc, argv);
  Application().SetTitleFromExecutable(argv[0]);

  auto desk = desktop::CreateSystemDesktop();
  ClockSeededRandom random;
  TForm1 form(FormSeams{desk.get(), &random, SystemClock(), std::filesystem::current_path()});
  form.Show();
  return QApplication::exec();
}
