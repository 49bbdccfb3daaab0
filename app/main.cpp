// Project1: the application object, the one window Form1 and the message
// loop. Closing Form1 ends the loop and the program. The backend's entry
// point (main on Qt, wWinMain on Win32) hands the command line here.
//
//   tessarin                     the program
//   tessarin --quit-when-shown   starts, shows the window and quits at once
//                                (for measuring start-up)
//   tessarin --help, --version   answer without a window
//   tessarin --list L --minutes 1 --delay 0 --start --seed 7 --journal J --report R --quit-at-end
//                                a run for a script (main/session/run_session.h)
//   tessarin --xvfb --list L ...  a run on an X server of its own
//   tessarin --replay J [--replay-only N] [--speed K] --journal J2 ...
//                                a run that plays a journal's run tick for tick (main/replay/)
//   tessarin --from-journal J1 J2 ... --junit X --html H [--expect-runs N]
//                                the reports of runs from their journals, without a window
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/display_check.h"
#include "app/start_up.h"
#include "app/supplied_files.h"
#include "main/replay/replay_run.h"
#include "main/session/exit_status.h"
#include "main/session/run_session.h"
#include "main/window/form1.h"
#include "main/window/program_icon.h"
#include "platform/desktop/desktop.h"
#include "platform/random/random_source.h"
#include "platform/text/cp1251.h"
#include "platform/text/program_io.h"
#include "platform/vcl/application.h"
#include "platform/vcl/program.h"

int ProgramMain(const std::vector<std::string>& arguments) {
  std::setlocale(LC_TIME, "");
  const std::string programPath = arguments.empty() ? "tessarin" : arguments.front();
  CommandLine line = ParseCommandLine(arguments);
  if (const auto status = AnswerBeforeWindow(line, programPath)) return *status;
  // A replay's journal and list are read whole before anything is shown
  // or launched; a journal refused ends the program here.
  std::unique_ptr<ReplayRun> replay;
  if (!line.run.replay.empty()) {
    try {
      replay = std::make_unique<ReplayRun>(line.run);
    } catch (const ReplayRefused& e) {
      WriteText(stderr, ProgramName(programPath) + ": " + e.what() + "\n");
      return kExitBadCommandLine;
    }
  }
  // Before any thread, from this one, which lives as long as the program:
  // an X server of its own (--xvfb), which ends last, after the guardian.
  std::unique_ptr<desktop::OwnDisplay> ownDisplay;
  if (const auto status = StartOwnDisplayOf(line, programPath, ownDisplay)) return *status;
  // Before any thread: the window and the desktop on one window system.
  desktop::WindowSystem system;
  if (const auto status = UseWindowSystemOf(line, programPath, ownDisplay.get(), system)) return *status;
  // Before any thread: nothing the runs launch outlives the program, nor
  // does its own X server. A window that only shows itself launches nothing.
  const auto guardian = line.quitWhenShown && !ownDisplay
                            ? nullptr
                            : desktop::StartGuardian(ownDisplay ? ownDisplay->EndFromElsewhere() : nullptr);
  RunOptions run = line.run;
  if (ownDisplay) run.ownDisplay = ownDisplay->Name();

  // A window system that will not give the program its window: one line
  // and a plain exit.
  const std::string programName = ProgramName(programPath);
  const char* displayVariable = system.kind == "wayland" ? "WAYLAND_DISPLAY" : "DISPLAY";
  const vcl::CannotStart noWindow = [&](const std::string& why) {
    WriteText(stderr, programName + ": " + WindowSystemFailure(why, displayVariable) + "\n");
    std::_Exit(kExitNoDisplay);
  };
  try {
    // A window system that takes no keys from the program ends it before
    // its window system is started (NoDesktop): no run types into nothing.
    auto desk = desktop::CreateSystemDesktop();
    Application().SetTitleFromExecutable(cp1251::FromUtf8(programPath));
    const auto loop = vcl::StartMessageLoop(arguments, system.windowPlatform, noWindow);
    Application().SetIcon(ProgramIcon());

    // The toolkit knows whether its window has the keyboard wherever that
    // window is on the desktop's window system, whatever the system tells.
    if (loop->Platform() == system.kindPlatform) desk->KnowOwnKeyboard([&loop] { return loop->HasKeyboard(); });
    ClockSeededRandom random(line.run.seed);
    RunSession session(run, *desk, random, programName, vcl::PostToWindowThread, [&] { loop->Quit(); });
    vcl::OnWindowSystemLost([&](const std::string& display) { return session.DisplayLost(display); });
    FormSeams seams{&session.Desktop(), &random, SystemClock(), std::filesystem::current_path(),
                    session.ProgramList(), &session.Hooks(), SuppliedFilesDir()};
    if (replay) {
      seams.choices = &replay->Choices();
      seams.programListText = replay->ListText();
    }
    TForm1 form(std::move(seams));
    session.Attach(form);
    form.Show();
    // Launches are owned by the main window, now that it exists.
    desk->SetOwnerWindow(static_cast<desktop::Handle>(form.Handle()));
    // Where the form was designed to be, for a compositor that places its
    // windows itself.
    const vcl::Bounds& designed = form.DesignedBounds();
    desk->PlaceOwnWindow({designed.left, designed.top, designed.width, designed.height, form.StayOnTop()});
    if (line.quitWhenShown) loop->Quit();
    const int status = session.Finish(loop->Run());
    vcl::OnWindowSystemLost(nullptr);
    return status;
  } catch (const vcl::WindowSystemError& e) {
    noWindow(e.what());
    return kExitNoDisplay;
  } catch (const desktop::NoDesktop& e) {
    WriteText(stderr, programName + ": " + e.what() + "\n");
    return kExitNoDisplay;
  }
}
