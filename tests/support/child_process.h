#pragma once
// Starting a program for a test, in a directory of its choosing, and
// running a command for its output. What the test starts ends with it,
// however the test ends (tied_start.h).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tied_start.h"

// A program the test started: watched until it ends, sent signals, and
// killed when the test lets go of it while it runs.
class ChildProcess {
 public:
  // The program runs in dir; its standard error goes to the file err when
  // one is named, else to the test's own.
  ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::filesystem::path& dir, const std::filesystem::path& err = {}) {
    TiedStart start;
    start.argv = {program.string()};
    start.argv.insert(start.argv.end(), args.begin(), args.end());
    start.dir = dir;
    start.err = err;
    pid_ = StartTied(start);
  }
  ~ChildProcess() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }
  void Signal(int number) const {
    if (pid_ > 0 && !exited_) kill(pid_, number);
  }
  // The exit status once the program has ended within the time (128 + the
  // signal that ended it); nothing otherwise. While it runs, each look at it
  // calls the watcher given.
  std::optional<int> WaitExit(int milliseconds, const std::function<void()>& watch = [] {}) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (Clock::now() < until) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      watch();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
};

// Runs a shell command of the test's own and returns what it printed.
inline std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

// Starts a program of the test's own in a session of its own, as an
// operator's program would run beside the simulator's; the test ends it.
inline pid_t StartInOwnSession(const std::string& program, const std::vector<std::string>& args = {}) {
  TiedStart start;
  start.argv = {program};
  start.argv.insert(start.argv.end(), args.begin(), args.end());
  start.newSession = true;
  return StartTied(start);
}
