#pragma once
// An order handed to a thread of its own, and the thread's answer awaited
// for a while: the caller asks and waits; the thread, once woken, takes the
// order and answers it.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

namespace desktop {

class ThreadHandshake {
 public:
  // Hands the order over, wakes the thread by wake and waits for the
  // answer. False with why set to silence when the thread could not be
  // woken or did not answer in time; otherwise the thread's answer.
  bool Ask(int order, const std::function<bool()>& wake, std::chrono::milliseconds patience, const char* silence,
           std::string& why) {
    std::unique_lock lock(mutex_);
    order_ = order;
    done_ = false;
    if (!wake() || !answered_.wait_for(lock, patience, [this] { return done_; })) {
      why = silence;
      return false;
    }
    why = why_;
    return granted_;
  }

  // On the thread: the order handed over, taken; 0 when there is none.
  int TakeOrder() {
    std::lock_guard lock(mutex_);
    const int order = order_;
    order_ = 0;
    return order;
  }

  // On the thread: the answer to the order last taken.
  void Answer(bool granted, std::string why) {
    {
      std::lock_guard lock(mutex_);
      granted_ = granted;
      why_ = std::move(why);
      done_ = true;
    }
    answered_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable answered_;
  int order_ = 0;
  bool done_ = false;
  bool granted_ = false;
  std::string why_;
};

}  // namespace desktop
