#pragma once
// The window's run as the command line asks for it: the list, the
// parameters, the quick start, the journal, the dry run, the report, the
// JUnit and HTML reports and the quit at the end, the stop key, the signals
// that end the program with a stop, and the exit status that tells a
// script how the run went.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "main/scripting/run_options.h"
#include "main/scripting/run_reports.h"
#include "main/scripting/scripted_run.h"
#include "platform/desktop/dry_run_desktop.h"
#include "platform/desktop/stop_key.h"
#include "platform/desktop/stop_signals.h"
#include "platform/random/random_source.h"

class TForm1;

class ScriptedSession {
 public:
  // Runs work on the window's thread once the handler under way is done;
  // may be called from any thread.
  using Post = std::function<void(std::function<void()> work)>;

  // The program's name heads each line on the standard error stream.
  ScriptedSession(const RunOptions& options, desktop::Desktop& system, const RandomSource& random,
                  std::string programName, Post post);
  ~ScriptedSession();
  ScriptedSession(const ScriptedSession&) = delete;
  ScriptedSession& operator=(const ScriptedSession&) = delete;

  // What the window is to be made with.
  desktop::Desktop& Desktop() { return run_->Desktop(); }
  RunHooks& Hooks() { return *run_; }
  // The list the command line names; empty for the usual one.
  std::filesystem::path ProgramList() const;

  // Once the window exists: its parameters are filled in, with --start the
  // run starts once the window is shown, and from now on a signal that asks
  // the program to end stops the run and closes the window.
  void Attach(TForm1& form);

  // Once the message loop is over, the window closed and its programs
  // killed: the JUnit and HTML reports are written if events came since
  // they last were, and the program's exit status is given, from the
  // message loop's.
  int Finish(int loopStatus);

 private:
  void Start();
  void StartFailed(const std::string& why);
  void Complain(const std::string& line) const;
  // The list as the command line names it, or the usual one's name.
  std::string ListName() const;
  void StopKeyPressed();
  void WriteReports();
  int ExitStatus(int loopStatus) const;
  void SignalReceived(const desktop::StopSignal& signal);

  RunOptions options_;
  std::string programName_;
  Post post_;
  std::unique_ptr<desktop::DryRunDesktop> dryRun_;
  std::unique_ptr<ScriptedRun> run_;
  std::unique_ptr<desktop::StopKey> stopKey_;
  std::unique_ptr<RunReports> reports_;  // when --junit or --html asks for them
  std::unique_ptr<desktop::StopSignals> stopSignals_;
  std::atomic<int> stopSignal_{0};
  TForm1* form_ = nullptr;
  bool startFailed_ = false;
  bool quitting_ = false;        // the window is to close, and its close writes the reports
  bool reportsFailed_ = false;
};
