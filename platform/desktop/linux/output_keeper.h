#pragma once
// The standard output and error of launched programs, each launch's in a
// file of its own. The program writes into a pipe; one thread reads every
// pipe, so that no program ever waits on its output, and keeps the first
// half of kOutputKept bytes in the file as they come and the last half in
// memory, written after a line that tells how much was left out once the
// pipe's last writer has closed it (or as the keeper goes).
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/desktop/linux/unique_fd.h"
#include "platform/desktop/linux/wake_up.h"

namespace desktop::linux_impl {

class OutputKeeper {
 public:
  OutputKeeper() = default;
  ~OutputKeeper();
  OutputKeeper(const OutputKeeper&) = delete;
  OutputKeeper& operator=(const OutputKeeper&) = delete;

  // A pipe whose read end is kept into the file named; the write end, for
  // the program's standard output and error, is given back (close-on-exec,
  // so that only the program's own descriptors hold it). Invalid when the
  // pipe, the file or the thread cannot be had: the program then writes to
  // the null device.
  UniqueFd Keep(const std::string& file);

  // The bytes each kept file holds at most, the line between included.
  static std::size_t MostKept();

 private:
  struct Kept;
  void Watch();
  static void Read(Kept& kept);
  static void Finish(Kept& kept);

  std::mutex mutex_;
  std::map<int, Kept*> kept_;  // by read end
  WakeUp wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace desktop::linux_impl
