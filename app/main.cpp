// Project1: the application object, the one window Form1 and the message
// loop. Closing Form1 ends the loop and the program.
//
//   tessarin                     the program
//   tessarin --quit-when-shown   starts, shows the window and quits at once
//                                (for measuring start-up)
#include <QApplication>
#include <QTimer>
#include <clocale>
#include <cstring>
#include <filesystem>

#include "desktop/desktop.h"
#include "random/random_source.h"
#include "text/cp1251.h"
#include "vcl/application.h"
#include "window/form1.h"

int main(int argc, char* argv[]) {
  std::setlocale(LC_TIME, "");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");  // pixel values are screen pixels
  QApplication qt(argc, argv);
  Application().SetTitleFromExecutable(argv[0]);
  QApplication::setApplicationName(QString::fromStdString(cp1251::ToUtf8(Application().Title())));

  auto desk = desktop::CreateSystemDesktop();
  ClockSeededRandom random;
  TForm1 form(FormSeams{desk.get(), &random, SystemClock(), std::filesystem::current_path()});
  form.Show();
  // Launches are owned by the main window, now that it exists.
  desk->SetOwnerWindow(static_cast<desktop::Handle>(form.Window()->winId()));
  if (argc > 1 && std::strcmp(argv[1], "--quit-when-shown") == 0) QTimer::singleShot(0, &qt, &QApplication::quit);
  return QApplication::exec();
}
