#include "app/scripted_session.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>

#include "main/window/form1.h"
#include "platform/errors/exceptions.h"
#include "platform/files/file_names.h"
#include "platform/text/cp1251.h"

namespace {

AnsiString Ansi(const QString& text) { return cp1251::FromUtf8(text.toStdString()); }

// Runs on the window's thread once the handler under way is done.
template <class Work>
void Later(Work work) {
  QTimer::singleShot(0, qApp, std::move(work));
}

}  // namespace

std::filesystem::path PathOf(const QString& name) {
#ifdef _WIN32
  return std::filesystem::path(name.toStdWString());
#else
  return std::filesystem::path(QFile::encodeName(name).toStdString());
#endif
}

ScriptedSession::ScriptedSession(const RunOptions& options, desktop::Desktop& system,
                                 const RandomSource& random, const QString& programName)
    : options_(options), programName_(programName) {
  desktop::Desktop* desk = &system;
  if (options_.dryRun) {
    dryRun_ = std::make_unique<desktop::DryRunDesktop>(system);
    desk = dryRun_.get();
  }
  ScriptedRunSettings settings;
  if (!options_.journal.isEmpty()) {
    settings.journal = PathOf(options_.journal);
    settings.journalShown = Ansi(options_.journal);
  }
  settings.dryRun = options_.dryRun;

  ScriptedRunActions actions;
  actions.complain = [this](const std::string& line) { Complain(line); };
  if (!options_.report.isEmpty()) {
    actions.saveReport = [this] { form_->Memo1->SaveToFile(PathOf(options_.report), Ansi(options_.report)); };
  }
  if (options_.quitAtEnd) {
    actions.quit = [this] { Later([this] { form_->Close(); }); };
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

// The stop key's thread ends first, so that nothing it asks for comes later.
ScriptedSession::~ScriptedSession() { stopKey_.reset(); }

std::filesystem::path ScriptedSession::ProgramList() const {
  return options_.list.isEmpty() ? std::filesystem::path() : PathOf(options_.list);
}

void ScriptedSession::Attach(TForm1& form) {
  form_ = &form;
  run_->Watch(form);
  if (options_.minutes) form.MaskEdit1->SetText(Ansi(*options_.minutes));
  if (options_.delay) form.TrackBar1->SetPosition(*options_.delay);
  if (options_.start) Later([this] { Start(); });
}

// The quick start, as "Быстрый запуск". A start that fails, or that finds
// no program to run, ends the program with its reason on stderr.
void ScriptedSession::Start() {
  try {
    form_->N12->Click();
  } catch (const Exception& e) {
    StartFailed(cp1251::ToUtf8(e.Message()));
    return;
  } catch (const std::exception& e) {
    StartFailed(e.what());
    return;
  }
  if (form_->RunActive) return;
  const QString list = options_.list.isEmpty() ? QStringLiteral("programs.sps") : options_.list;
  const bool found = options_.list.isEmpty() ? FileExists(std::filesystem::current_path(), "programs.sps")
                                             : IsFile(PathOf(options_.list));
  StartFailed((found ? QStringLiteral("в списке программ «%1» нет программ") : QStringLiteral("нет списка программ «%1»"))
                  .arg(list)
                  .toStdString());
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
  QMetaObject::invokeMethod(
      qApp, [this] { Guarded([this] { run_->StopByKey([this] { form_->N15->Click(); }); }); }, Qt::QueuedConnection);
}

void ScriptedSession::Complain(const std::string& line) const {
  std::fputs((programName_.toStdString() + ": " + line + "\n").c_str(), stderr);
  std::fflush(stderr);
}

int ScriptedSession::ExitStatus(int loopStatus) const {
  if (startFailed_) return ScriptedRun::kExitStartFailed;
  // A crash is told to the script that started the run; a window used by
  // hand ends as its close ends it. The crash is in the journal either way.
  if (run_->Crashed() && options_.start) return ScriptedRun::kExitCrash;
  if (run_->WriteFailed()) return ScriptedRun::kExitNotWritten;
  return loopStatus;
}
