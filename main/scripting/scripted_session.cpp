#include "main/scripting/scripted_session.h"

#include <cstdio>

#include "main/lists/program_list.h"
#include "main/scripting/exit_status.h"
#include "main/window/form1.h"
#include "platform/errors/exceptions.h"
#include "platform/files/file_names.h"
#include "platform/text/cp1251.h"
#include "platform/text/program_io.h"

ScriptedSession::ScriptedSession(const RunOptions& options, desktop::Desktop& system, const RandomSource& random,
                                 std::string programName, Post post)
    : options_(options), programName_(std::move(programName)), post_(std::move(post)) {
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
  // The reports follow the handler that ended the run, and so its kills,
  // unless the window is to close: then its close writes them, once.
  if (reports_) {
    actions.runOver = [this] {
      post_([this] {
        Guarded([this] {
          if (!quitting_ && reports_->Pending()) WriteReports();
        });
      });
    };
  }
  // The stop key's connection is made at the first run, not before.
  actions.grabStopKey = [this](std::string& why) {
    if (!stopKey_) stopKey_ = desktop::CreateStopKey([this] { StopKeyPressed(); });
    return stopKey_->Grab(why);
  };
  actions.releaseStopKey = [this] {
    if (stopKey_) stopKey_->Release();
  };
  run_ = std::make_unique<ScriptedRun>(*desk, random, std::move(settings), std::move(actions));
}

// The threads of the stop key and of the signals end first, so that nothing
// they ask for comes later.
ScriptedSession::~ScriptedSession() {
  stopSignals_.reset();
  stopKey_.reset();
}

std::filesystem::path ScriptedSession::ProgramList() const {
  return options_.list.empty() ? std::filesystem::path() : PathFromUtf8(options_.list);
}

void ScriptedSession::Attach(TForm1& form) {
  form_ = &form;
  run_->Watch(form);
  if (options_.minutes) form.SetRunMinutes(cp1251::FromUtf8(*options_.minutes));
  if (options_.delay) form.SetSwitchDelay(*options_.delay);
  if (options_.start) post_([this] { Start(); });
  stopSignals_ = desktop::CatchStopSignals([this](const desktop::StopSignal& signal) { SignalReceived(signal); });
}

// The quick start, as "Быстрый запуск". A start that fails, or that finds
// no program to run, ends the program with its reason on stderr.
void ScriptedSession::Start() {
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

void ScriptedSession::StartFailed(const std::string& why) {
  startFailed_ = true;
  Complain("запуск не удался: " + why);
  form_->Close();
}

// On the stop key's thread: a pause under way ends now, and the stop
// follows on the window's thread, as "Остановка".
void ScriptedSession::StopKeyPressed() {
  run_->StopKeyPressed();
  post_([this] { Guarded([this] { run_->StopByKey([this] { form_->StopRun(); }); }); });
}

// On the signals' thread: pauses end at once and the tick under way
// launches no more; then, on the window's thread, the run is stopped as
// "Остановка" stops it (its report saved) and the window closes, killing
// the run's programs as ever.
void ScriptedSession::SignalReceived(const desktop::StopSignal& signal) {
  stopSignal_ = signal.number;
  run_->SignalReceived(signal.number);
  post_([this] {
    Guarded([this] { run_->StopBySignal([this] { form_->StopRun(); }); });
    form_->Close();
  });
}

std::string ScriptedSession::ListName() const { return options_.list.empty() ? kProgramListName : options_.list; }

void ScriptedSession::Complain(const std::string& line) const { WriteText(stderr, programName_ + ": " + line + "\n"); }

void ScriptedSession::WriteReports() {
  for (const std::string& failure : reports_->Write()) {
    reportsFailed_ = true;
    Complain(failure);
  }
}

int ScriptedSession::Finish(int loopStatus) {
  if (reports_ && reports_->Pending()) WriteReports();
  return ExitStatus(loopStatus);
}

int ScriptedSession::ExitStatus(int loopStatus) const {
  RunOutcome outcome{startFailed_, options_.start, run_->Crashed(), run_->WriteFailed() || reportsFailed_};
  outcome.launchFailed = run_->LaunchFailed();
  outcome.stopSignal = stopSignal_;
  return ::ExitStatus(outcome, loopStatus);
}
