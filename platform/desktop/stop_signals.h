#pragma once
// The requests to end the program that come from outside its window: the
// signals SIGTERM, SIGINT and SIGHUP on Linux, the console's Ctrl+C,
// Ctrl+Break, close, log-off and shut-down on Windows. The first is handed
// on, to be acted on as a stop through the window's event loop; a second
// one, while the program is still ending, ends it at once. Meanwhile a write
// to a pipe whose reader is gone fails as a write, instead of ending the
// program.
#include <functional>
#include <memory>

namespace desktop {

struct StopSignal {
  int number = 0;            // the signal's number: the program's exit status is 128 + it
  const char* name = "";     // as "SIGTERM"
};

class StopSignals {
 public:
  // Told on a thread of its own, once: the first request. It hands the stop
  // on and returns.
  using Received = std::function<void(const StopSignal& signal)>;

  virtual ~StopSignals() = default;
};

// Catches the requests for as long as the object lives; the system's own
// handling of them comes back after. A request after the first goes to
// again, on the same thread, which is to end the program; without it, the
// program ends at once with 128 + N.
std::unique_ptr<StopSignals> CatchStopSignals(StopSignals::Received received,
                                              StopSignals::Received again = nullptr);

}  // namespace desktop
