// Project1: the application object, the one window Form1 and the message
// loop. Closing Form1 ends the loop and the program.
//
//   tessarin                     the program
//   tessarin --quit-when-shown   starts, shows the window and quits at once
//                                (for measuring start-up)
//   tessarin --help, --version   answer without a window
//   tessarin --list L --minutes 1 --delay 0 --start --seed 7 --journal J --report R --quit-at-end
//                                a run for a script (main/scripting/scripted_session.h)
//   tessarin --from-journal J --junit X --html H
//                                the reports of a run from its journal, without a window
#include <QApplication>
#include <QTimer>
#include <clocale>
#include <filesystem>

#include "app/qt_application.h"
#include "app/start_up.h"
#include "app/supplied_files.h"
#include "main/scripting/scripted_session.h"
#include "main/window/form1.h"
#include "main/window/program_icon.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/window_system.h"
#include "platform/random/random_source.h"
#include "platform/text/cp1251.h"
#include "platform/text/program_io.h"
#include "platform/vcl/application.h"

namespace {

// Work for the window's thread, done once the handler under way is done.
void PostToWindowThread(std::function<void()> work) {
  QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection);
}

}  // namespace

int main(int argc, char* argv[]) {
  std::setlocale(LC_TIME, "");
  const std::vector<std::string> arguments = ProgramArguments(argc, argv);
  const std::string programPath = arguments.empty() ? "tessarin" : arguments.front();
  const CommandLine line = ParseCommandLine(arguments);
  if (const auto status = AnswerBeforeWindow(line, programPath)) return *status;
  desktop::UseDisplay(line.display);
  const auto qt = MakeApplication(argc, argv);
  Application().SetTitleFromExecutable(argv[0]);
  QApplication::setApplicationName(QString::fromStdString(cp1251::ToUtf8(Application().Title())));
  Application().SetIcon(ProgramIcon());

  auto desk = desktop::CreateSystemDesktop();
  ClockSeededRandom random(line.run.seed);
  ScriptedSession session(line.run, *desk, random, ProgramName(programPath), PostToWindowThread);
  TForm1 form(FormSeams{&session.Desktop(), &random, SystemClock(), std::filesystem::current_path(),
                        session.ProgramList(), &session.Hooks(), SuppliedFilesDir()});
  session.Attach(form);
  form.Show();
  // Launches are owned by the main window, now that it exists.
  desk->SetOwnerWindow(static_cast<desktop::Handle>(form.Handle()));
  if (line.quitWhenShown) QTimer::singleShot(0, qt.get(), &QApplication::quit);
  return session.Finish(QApplication::exec());
}
