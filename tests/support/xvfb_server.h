#pragma once
// An X server of the test's own: Xvfb on a display that it picks itself,
// stopped when the object goes, and killed by the system when the test's
// process ends without stopping it (tied_start.h). DISPLAY points at it
// meanwhile.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "tied_start.h"

class XvfbServer {
 public:
  // More arguments for Xvfb may follow its usual ones (a font path, say).
  explicit XvfbServer(const std::vector<std::string>& more = {}) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    TiedStart start;
    start.argv = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                  "-noreset"};
    start.argv.insert(start.argv.end(), more.begin(), more.end());
    start.closed = {fds[0]};
    // Nothing of the test's own output is held by the server.
    start.out = start.err = "/dev/null";
    pid_ = StartTied(start);
    close(fds[1]);
    if (pid_ < 0) {
      close(fds[0]);
      throw std::runtime_error("Xvfb cannot be started");
    }
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
      Stop();
      throw std::runtime_error("Xvfb gave no display");
    }
    display_ = ":" + number;
    const char* old = std::getenv("DISPLAY");
    if (old) oldDisplay_ = old;
    hadDisplay_ = old != nullptr;
    setenv("DISPLAY", display_.c_str(), 1);
  }
  ~XvfbServer() {
    Stop();
    if (hadDisplay_) {
      setenv("DISPLAY", oldDisplay_.c_str(), 1);
    } else {
      unsetenv("DISPLAY");
    }
  }
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  const std::string& Display() const { return display_; }
  pid_t Pid() const { return pid_; }

  // Xvfb now and then hangs while it shuts down: after five seconds it is
  // killed.
  void Stop() { EndTied(pid_); }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string oldDisplay_;
  bool hadDisplay_ = false;
};
