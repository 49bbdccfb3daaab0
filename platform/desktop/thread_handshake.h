#pragma once
// An order handed to a thread of its own, and the thread's answer awaited
// for a while: the caller asks and waits; the thread, once woken, takes the
// order and answers it. An answer is the reason the order was refused,
// empty when it was carried out.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

namespace desktop {

class ThreadHandshake {
 public:
  // Hands the order over, wakes the thread by wake and waits for the
  // answer: silence when the thread could not be woken or did not answer
  // in time; otherwise the thread's answer.
  std::string Ask(int order, const std::function<bool()>& wake, std::chrono::milliseconds patience,
                  const char* silence) {
    std::unique_lock lock(mutex_);
    order_ = order;
    done_ = false;
    if (!wake() || !answered_.wait_for(lock, patience, [this] { return done_; })) return silence;
    return refusal_;
  }

  // On the thread: the order handed over, taken; 0 when there is none.
  int TakeOrder() {
    std::lock_guard lock(mutex_);
    const int order = order_;
    order_ = 0;
    return order;
  }

  // On the thread: the answer to the order last taken.
  void Answer(std::string refusal) {
    {
      std::lock_guard lock(mutex_);
      refusal_ = std::move(refusal);
      done_ = true;
    }
    answered_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable answered_;
  int order_ = 0;
  bool done_ = false;
  std::string refusal_;
};

}  // namespace desktop
