#pragma once
// The session that every run of the window has, scripted or not: the run
// as the command line asks for it (the list, the parameters, the quick
// start, the journal, the dry run, the report, the JUnit and HTML reports
// and the quit at the end), the stop key, the signals that end the program
// with a stop, the loss of the display, and the exit status that tells a
// script how the run went. The window works through the session's desktop,
// which never holds two keys at once, and tells the session of its run
// through the session's hooks. A stop that the stop key or a signal asks
// for cuts the run's pauses short at once and launches no more, and is
// performed on the window's thread (stop_requests.h).
//
// A signal ends the run's programs at once, on its own thread, whatever the
// window's thread is doing; the stop and the reports follow on the window's
// thread. When that thread does not take the stop in time (it waits on a
// window manager that holds the server, say), or a second signal comes
// first, the stop is journaled and the reports are written without it, and
// the program ends with 128 + N.
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "main/reports/run_reports.h"
#include "main/scripting/run_options.h"
#include "main/scripting/scripted_run.h"
#include "platform/desktop/dry_run_desktop.h"
#include "platform/desktop/stop_key.h"
#include "platform/desktop/stop_signals.h"
#include "platform/random/random_source.h"

class TForm1;

class RunSession {
 public:
  // Runs work on the window's thread once the handler under way is done;
  // may be called from any thread.
  using Post = std::function<void(std::function<void()> work)>;

  // The program's name heads each line on the standard error stream.
  // Quit ends the message loop, and every loop of a box open within it.
  RunSession(const RunOptions& options, desktop::Desktop& system, const RandomSource& random,
             std::string programName, Post post, std::function<void()> quit = nullptr);
  ~RunSession();
  RunSession(const RunSession&) = delete;
  RunSession& operator=(const RunSession&) = delete;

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

  // On the window's thread, when the window system went away under the
  // message loop: the run is stopped without it, its programs ended, its
  // reports written, and one line says so. Returns the program's status.
  int DisplayLost(const std::string& display);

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
  void SignalAgain(const desktop::StopSignal& signal);
  // On the window's thread: the stop a signal asked for.
  void StopForSignal();
  // Off the window's thread: the stop, its report and the other reports
  // without the window, then the program's end with the signal's status.
  [[noreturn]] void EndWithoutWindow(int signal);
  void AwaitWindowsStop(int signal);
  // The ends of the last lives, then the reports when lines came since
  // they last were written.
  void SettleAndWriteReports();
  RunOptions options_;
  std::string programName_;
  Post post_;
  std::function<void()> quit_;
  std::unique_ptr<desktop::DryRunDesktop> dryRun_;
  std::unique_ptr<ScriptedRun> run_;
  std::unique_ptr<desktop::StopKey> stopKey_;
  std::unique_ptr<RunReports> reports_;  // when --junit or --html asks for them
  std::unique_ptr<desktop::StopSignals> stopSignals_;
  std::atomic<int> stopSignal_{0};
  // Who performs a signal's stop: nobody yet, the window's thread, or
  // another thread without the window.
  enum StopTaker { kNobody, kWindow, kWithoutWindow };
  std::atomic<int> stopTaker_{kNobody};
  std::mutex takerMutex_;
  std::condition_variable taken_;
  std::thread windowWatch_;  // waits for the window's thread to take a signal's stop
  TForm1* form_ = nullptr;
  bool startFailed_ = false;
  bool quitting_ = false;        // the window is to close, and its close writes the reports
  bool reportsFailed_ = false;
};
