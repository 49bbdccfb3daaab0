#pragma once
// The window's run as the command line asks for it: the list, the
// parameters, the quick start, the journal, the dry run, the report and the
// quit at the end, the stop key, and the exit status that tells a script
// how the run went.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "main/scripting/run_options.h"
#include "main/scripting/scripted_run.h"
#include "platform/desktop/dry_run_desktop.h"
#include "platform/desktop/stop_key.h"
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

  // Once the window exists: its parameters are filled in, and with --start
  // the run starts once the window is shown.
  void Attach(TForm1& form);

  // The program's exit status, given the message loop's.
  int ExitStatus(int loopStatus) const;

 private:
  void Start();
  void StartFailed(const std::string& why);
  void Complain(const std::string& line) const;
  void StopKeyPressed();

  RunOptions options_;
  std::string programName_;
  Post post_;
  std::unique_ptr<desktop::DryRunDesktop> dryRun_;
  std::unique_ptr<ScriptedRun> run_;
  std::unique_ptr<desktop::StopKey> stopKey_;
  TForm1* form_ = nullptr;
  bool startFailed_ = false;
};
