#pragma once
// A FIFO for a test, and a watchdog that frees whoever blocks on reading it:
// after the time given, it opens the FIFO for writing and closes it again,
// so a reader stuck in open() or read() comes back, and the test fails
// instead of hanging.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

class Fifo {
 public:
  Fifo(const std::filesystem::path& path, std::chrono::milliseconds patience = std::chrono::seconds(5))
      : path_(path) {
    made_ = mkfifo(path.c_str(), 0644) == 0;
    watchdog_ = std::thread([this, patience] {
      const auto until = std::chrono::steady_clock::now() + patience;
      while (!done_ && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      while (!done_) {
        // Opening for writing succeeds only while someone has it open for
        // reading: that one was blocked.
        const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          blocked_ = true;
          close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
  }
  ~Fifo() {
    done_ = true;
    watchdog_.join();
  }
  Fifo(const Fifo&) = delete;
  Fifo& operator=(const Fifo&) = delete;

  bool Made() const { return made_; }
  // Whether someone had to be freed.
  bool SomeoneBlocked() const { return blocked_; }

 private:
  std::filesystem::path path_;
  bool made_ = false;
  std::atomic<bool> done_{false};
  std::atomic<bool> blocked_{false};
  std::thread watchdog_;
};
