// The console's requests, through the handler that the system calls on a
// thread of its own for each: Ctrl+C as SIGINT, Ctrl+Break as SIGBREAK, the
// console's close as SIGHUP, log-off and shut-down as SIGTERM. Windows ends
// the program as soon as the handler of a close, log-off or shut-down
// returns, so that handler waits for the program to end by itself.
#include "platform/desktop/windows/stop_signals.h"

#include <windows.h>

#include <atomic>
#include <mutex>

namespace desktop {
namespace windows_impl {
namespace {

std::mutex g_mutex;
StopSignals::Received g_received;  // while the requests are caught
StopSignals::Received g_again;
std::atomic<bool> g_told{false};

}  // namespace

StopSignal SignalOfConsoleEvent(unsigned long event) {
  switch (event) {
    case CTRL_C_EVENT: return {2, "SIGINT"};
    case CTRL_BREAK_EVENT: return {21, "SIGBREAK"};
    case CTRL_CLOSE_EVENT: return {1, "SIGHUP"};
    default: return {15, "SIGTERM"};  // log-off and shut-down
  }
}

bool ProgramEndsAfter(unsigned long event) {
  return event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
}

bool HandOn(unsigned long event) {
  const StopSignal signal = SignalOfConsoleEvent(event);
  StopSignals::Received received, again;
  {
    std::lock_guard lock(g_mutex);
    received = g_received;
    again = g_again;
  }
  if (!received) return false;
  if (g_told.exchange(true)) {  // a second request
    if (again) again(signal);
    ExitProcess(128 + signal.number);
  }
  received(signal);
  return true;
}

namespace {

BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (!HandOn(event)) return FALSE;
  if (ProgramEndsAfter(event)) Sleep(INFINITE);
  return TRUE;
}

class ConsoleStopSignals : public StopSignals {
 public:
  ConsoleStopSignals(Received received, Received again) {
    {
      std::lock_guard lock(g_mutex);
      g_received = std::move(received);
      g_again = std::move(again);
    }
    g_told = false;
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  }
  ~ConsoleStopSignals() override {
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    std::lock_guard lock(g_mutex);
    g_received = nullptr;
    g_again = nullptr;
  }
  ConsoleStopSignals(const ConsoleStopSignals&) = delete;
  ConsoleStopSignals& operator=(const ConsoleStopSignals&) = delete;
};

}  // namespace
}  // namespace windows_impl

std::unique_ptr<StopSignals> CatchStopSignals(StopSignals::Received received, StopSignals::Received again) {
  return std::make_unique<windows_impl::ConsoleStopSignals>(std::move(received), std::move(again));
}

}  // namespace desktop
