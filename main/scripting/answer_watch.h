#pragma once
// Asks whether the run's live launches answer, once a period, on a thread
// of its own: the window's thread only tells which launches live, and
// never waits for a program that does not answer. Each round asks the
// desktop once for every launch watched and hands what it told on, still
// on the watcher's thread, in the order of the slots.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/desktop/desktop.h"

class AnswerWatch {
 public:
  struct Told {
    int slot = 0;
    std::uint32_t launch = 0;
    std::uint32_t processId = 0;  // the launched program's, 0 where not known
    desktop::Answers answers;
  };
  using OnAnswers = std::function<void(const std::vector<Told>& told)>;

  // The desktop is asked from the watcher's thread: its AnswersOf must
  // allow that (desktop.h says it does).
  AnswerWatch(desktop::Desktop& desktop, std::chrono::milliseconds period, OnAnswers onAnswers);
  // Waits for a round under way to finish.
  ~AnswerWatch();
  AnswerWatch(const AnswerWatch&) = delete;
  AnswerWatch& operator=(const AnswerWatch&) = delete;

  // The launch's program lives in the slot; watched until Ended.
  void Launched(int slot, std::uint32_t launch, std::uint32_t processId);
  void Ended(std::uint32_t launch);
  // No launch is watched any more; a round under way hands nothing on.
  void Clear();

 private:
  void Loop();

  desktop::Desktop& desktop_;
  const std::chrono::milliseconds period_;
  OnAnswers onAnswers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  struct Watched {
    int slot = 0;
    std::uint32_t processId = 0;
  };
  std::map<std::uint32_t, Watched> watched_;  // by launch
  std::uint64_t generation_ = 0;              // counts the clears
  bool stopping_ = false;
  std::thread thread_;
};
