#pragma once
// The X side of a test under Wine: commands run on the X server that Wine
// shows its windows on (xdotool, a shell), while this thread's windows go
// on handling their messages, as they must for the X events to reach them.
#include <windows.h>

#include <chrono>
#include <string>

// Runs a shell command of the X side, the windows handling their messages
// until it ends; its output. The command holds no double quote.
std::string RunOnX(const std::string& command, DWORD timeoutMs = 30000);

// Starts a shell command of the X side and returns at once; Finished says
// when it has ended.
class XCommand {
 public:
  explicit XCommand(const std::string& command);
  ~XCommand();
  XCommand(const XCommand&) = delete;
  XCommand& operator=(const XCommand&) = delete;
  bool Finished() const;
  // Waits for the end, the windows handling their messages; its output.
  std::string Output(DWORD timeoutMs = 30000);

 private:
  HANDLE process_ = nullptr;
  std::string outFile_;
};

// Lets the windows handle their messages for so long.
void Pump(DWORD milliseconds);

// Lets the windows handle their messages until the condition holds, or the
// time is over; whether it holds.
template <class Condition>
bool PumpUntil(Condition done, DWORD milliseconds = 10000) {
  const DWORD until = GetTickCount() + milliseconds;
  while (!done()) {
    if (static_cast<LONG>(GetTickCount() - until) >= 0) return done();
    Pump(20);
  }
  return true;
}

// The id of the X window Wine shows a top-level window in, found by its
// caption (an extended regular expression); empty when none is visible.
std::string XWindowNamed(const std::string& pattern);
