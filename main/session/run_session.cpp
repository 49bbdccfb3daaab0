#include "main/session/run_session.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "main/lists/program_list.h"
#include "main/reports/report_file.h"
#include "main/session/exit_status.h"
#include "main/window/form1.h"
#include "platform/errors/exceptions.h"
#include "platform/files/file_names.h"
#include "platform/text/cp1251.h"
#include "platform/text/program_io.h"

namespace {

// How long a signal's stop waits for the window's thread to take it.
constexpr auto kWindowPatience = std::chrono::seconds(5);
// How long the stop without the window waits for the journal, and how long
// the last lives of a run may take to end before the reports are written.
constexpr auto kJournalPatience = std::chrono::seconds(1);
constexpr auto kLastEndsPatience = std::chrono::seconds(1);

// The report's text, as the window's report would save it.
AnsiString ReportText(const std::vector<AnsiString>& lines) {
  AnsiString text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i == 0 ? "" : "\r\n") + lines[i];
  return text;
}

}  // namespace

RunSession::RunSession(const RunOptions& options, desktop::Desktop& system, const RandomSource& random,
                       std::string programName, Post post, std::function<void()> quit)
    : options_(options), programName_(std::move(programName)), post_(std::move(post)), quit_(std::move(quit)) {
  desktop::Desktop* desk = &system;
  if (options_.dryRun) {
    dryRun_ = std::make_unique<desktop::DryRunDesktop>(system);
    desk = dryRun_.get();
  }
  ScriptedRunSettings settings;
  if (!options_.journal.empty()) {
    settings.journal = PathFromUtf8(options_.journal);
    settings.journalShown = cp1251::FromUtf8(options_.journal);
  }
  settings.dryRun = options_.dryRun;
  settings.closeWaitMs = options_.closeWaitMs.value_or(0);
  settings.sample = options_.sample;
  settings.limits = options_.limits;
  settings.hangAfterMs = options_.hangAfterS.value_or(kDefaultHangAfterS) * 1000;
  settings.killHung = options_.killHung;
  settings.relaunchAfterCrash = options_.relaunchAfterCrash;
  settings.stopAfterFailures = options_.stopAfterFailures;
  settings.label = options_.label;
  settings.ownDisplay = options_.ownDisplay;
  settings.replay = options_.replay;
  settings.replayOnly = options_.replayOnly.value_or(0);
  settings.speed = options_.speedText;
  if (!options_.artifacts.empty()) {
    settings.artifacts = std::filesystem::absolute(PathFromUtf8(options_.artifacts));
    settings.artifactsShown = cp1251::FromUtf8(options_.artifacts);
    settings.screenshotEveryMs = options_.screenshotEvery.value_or(0) * 1000;
  }
  if (const ReportFiles files{options_.junit, options_.html}; files.Any()) {
    reports_ = std::make_unique<RunReports>(files);
    settings.journalLine = [this](std::string_view line) { reports_->AddLine(line); };
  }

  ScriptedRunActions actions;
  actions.complain = [this](const std::string& line) { Complain(line); };
  if (!options_.report.empty()) {
    actions.saveReport = [this] {
      form_->SaveReportTo(PathFromUtf8(options_.report), cp1251::FromUtf8(options_.report));
    };
  }
  if (options_.quitAtEnd) {
    actions.quit = [this] {
      quitting_ = true;
      post_([this] { form_->Close(); });
    };
  }
  // How the last lives ended, and the reports, follow the handler that
  // ended the run, and so its kills, unless the window is to close: then
  // its close does it, once.
  actions.runOver = [this] {
    post_([this] {
      Guarded([this] {
        if (!quitting_) SettleAndWriteReports();
      });
    });
  };
  // The failures' stop is performed as the stop key's is, on the window's thread.
  actions.failuresReached = [this] {
    post_([this] { Guarded([this] { run_->StopForFailures([this] { form_->StopRun(); }); }); });
  };
  // The stop key's connection is made at the first run, not before.
  actions.stopKey.grab = [this] {
    if (!stopKey_) stopKey_ = desktop::CreateStopKey([this] { StopKeyPressed(); });
    return stopKey_->Grab();
  };
  actions.stopKey.release = [this] {
    if (stopKey_) stopKey_->Release();
  };
  run_ = std::make_unique<ScriptedRun>(*desk, random, std::move(settings), std::move(actions));
  // What the desktop cannot do on this window system is said once, as the
  // session begins.
  if (const std::string limits = system.Limits(); !limits.empty()) Complain(limits);
}

// The threads of the stop key and of the signals end first, so that nothing
// they ask for comes later.
RunSession::~RunSession() {
  stopSignals_.reset();
  stopKey_.reset();
  if (windowWatch_.joinable()) {
    {
      std::lock_guard lock(takerMutex_);
      stopTaker_ = kWindow;
    }
    taken_.notify_all();
    windowWatch_.join();
  }
}

std::filesystem::path RunSession::ProgramList() const {
  return options_.list.empty() ? std::filesystem::path() : PathFromUtf8(options_.list);
}

void RunSession::Attach(TForm1& form) {
  form_ = &form;
  run_->Watch(form);
  if (options_.minutes) form.SetRunMinutes(cp1251::FromUtf8(*options_.minutes));
  if (options_.delay) form.SetSwitchDelay(*options_.delay);
  if (options_.start) post_([this] { Start(); });
  stopSignals_ = desktop::CatchStopSignals([this](const desktop::StopSignal& signal) { SignalReceived(signal); },
                                           [this](const desktop::StopSignal& signal) { SignalAgain(signal); });
}

// The quick start, as "Быстрый запуск". A start that fails, or that finds
// no program to run, ends the program with its reason on stderr.
void RunSession::Start() {
  try {
    form_->QuickStart();
  } catch (const EInOutError& e) {
    // Only the list is read as the run starts.
    StartFailed("список программ «" + ListName() + "»: " + cp1251::ToUtf8(e.Message()));
    return;
  } catch (const Exception& e) {
    StartFailed(cp1251::ToUtf8(e.Message()));
    return;
  } catch (const std::exception& e) {
    StartFailed(e.what());
    return;
  }
  if (form_->RunActive) return;
  const std::string list = ListName();
  StartFailed(IsFile(form_->ListFile()) ? "в списке программ «" + list + "» нет программ"
                                        : "нет списка программ «" + list + "»");
}

void RunSession::StartFailed(const std::string& why) {
  startFailed_ = true;
  Complain("запуск не удался: " + why);
  form_->Close();
}

// On the stop key's thread: a pause under way ends now, and the stop
// follows on the window's thread, as "Остановка".
void RunSession::StopKeyPressed() {
  run_->Stops().KeyPressed();
  post_([this] { Guarded([this] { run_->StopByKey([this] { form_->StopRun(); }); }); });
}

// On the signals' thread: pauses end at once, the tick under way launches
// no more, and the run's programs end now. Then, on the window's thread,
// the run is stopped as "Остановка" stops it (its report saved) and the
// window closes; a box open meanwhile closes with it.
void RunSession::SignalReceived(const desktop::StopSignal& signal) {
  stopSignal_ = signal.number;
  run_->Stops().SignalReceived(signal.number);
  run_->Desktop().EndLeftovers();
  post_([this] { StopForSignal(); });
  windowWatch_ = std::thread([this, number = signal.number] { AwaitWindowsStop(number); });
}

void RunSession::StopForSignal() {
  {
    std::lock_guard lock(takerMutex_);
    int nobody = kNobody;
    if (!stopTaker_.compare_exchange_strong(nobody, kWindow)) return;  // done without the window
  }
  taken_.notify_all();
  Guarded([this] { run_->StopBySignal([this] { form_->StopRun(); }); });
  form_->Close();
  if (quit_) quit_();
}

void RunSession::AwaitWindowsStop(int signal) {
  std::unique_lock lock(takerMutex_);
  if (taken_.wait_for(lock, kWindowPatience, [this] { return stopTaker_ != kNobody; })) return;
  int nobody = kNobody;
  if (!stopTaker_.compare_exchange_strong(nobody, kWithoutWindow)) return;
  lock.unlock();
  Complain("окно не ответило на сигнал за " + std::to_string(kWindowPatience.count()) +
           " с: работа остановлена без него");
  EndWithoutWindow(signal);
}

// A second signal does not wait for the window: what the window's thread
// has not taken on is done without it.
void RunSession::SignalAgain(const desktop::StopSignal& signal) {
  run_->Desktop().EndLeftovers();
  int nobody = kNobody;
  if (stopTaker_.compare_exchange_strong(nobody, kWithoutWindow)) EndWithoutWindow(signal.number);
  std::_Exit(kExitBySignal + signal.number);
}

// The journal is had only between two of its lines; the report is the
// run's own lines, the window's report being out of reach.
void RunSession::EndWithoutWindow(int signal) {
  run_->Desktop().EndLeftovers();
  run_->WhileJournalHeld(kJournalPatience, [&] {
    run_->JournalStopWithoutWindow();
    if (!options_.report.empty()) {
      run_->SaveReportWithoutWindow([this] {
        WriteReportFile(PathFromUtf8(options_.report), ReportText(run_->RunsReportLines()),
                        cp1251::FromUtf8(options_.report));
      });
    }
    if (reports_) WriteReports();
  });
  std::_Exit(kExitBySignal + signal);
}

std::string RunSession::ListName() const { return options_.list.empty() ? kProgramListName : options_.list; }

void RunSession::Complain(const std::string& line) const { WriteText(stderr, programName_ + ": " + line + "\n"); }

void RunSession::WriteReports() {
  for (const std::string& failure : reports_->Write()) {
    reportsFailed_ = true;
    Complain(failure);
  }
}

// The reports are fed by the journal's lines, which a signal's stop
// without the window may be making.
void RunSession::SettleAndWriteReports() {
  run_->SettleEnds(kLastEndsPatience);
  if (!reports_) return;
  run_->WhileJournalHeld(kJournalPatience, [this] {
    if (reports_->Pending()) WriteReports();
  });
}

int RunSession::Finish(int loopStatus) {
  SettleAndWriteReports();
  return ExitStatus(loopStatus);
}

int RunSession::DisplayLost(const std::string& display) {
  run_->Desktop().EndLeftovers();
  if (form_) {
    try {
      run_->StopByDisplayLoss([this] { form_->StopRun(); });
    } catch (const Exception& e) {
      Complain(cp1251::ToUtf8(e.Message()));
    }
  }
  SettleAndWriteReports();
  Complain("связь с дисплеем «" + display + "» потеряна");
  return kExitNoDisplay;
}

int RunSession::ExitStatus(int loopStatus) const {
  RunOutcome outcome{startFailed_, options_.start, run_->Crashed(), run_->WriteFailed() || reportsFailed_};
  outcome.launchFailed = run_->LaunchFailed();
  outcome.overLimit = run_->OverLimit();
  outcome.hung = run_->Hung();
  outcome.stopSignal = stopSignal_;
  return ::ExitStatus(outcome, loopStatus);
}
