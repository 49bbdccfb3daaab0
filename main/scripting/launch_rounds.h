#pragma once
// Asks the desktop something of the run's live launches once a period, on
// a thread of its own: the window's thread only tells which launches live,
// and never waits for a round. Each round asks once for every launch
// watched and hands what it kept on, still on the rounds' thread, in the
// order of the slots. The resource sampler and the answer watch are two
// such rounds.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <pthread.h>
#endif

template <typename Result>
class LaunchRounds {
 public:
  struct Told {
    int slot = 0;
    std::uint32_t launch = 0;
    std::uint32_t processId = 0;  // the launched program's, 0 where not known
    Result result;
  };
  // What is known of each launch, in their order; asked on the rounds' thread.
  using Ask = std::function<std::vector<Result>(const std::vector<std::uint32_t>& launches)>;
  // Whether a result is handed on.
  using Keep = std::function<bool(const Result&)>;
  using Hand = std::function<void(const std::vector<Told>& told)>;

  // The thread is named so for whoever looks at the program's threads.
  LaunchRounds(std::string threadName, std::chrono::milliseconds period, Ask ask, Keep keep, Hand hand)
      : name_(std::move(threadName)),
        period_(period),
        ask_(std::move(ask)),
        keep_(std::move(keep)),
        hand_(std::move(hand)),
        thread_([this] { Loop(); }) {}
  // Waits for a round under way to finish.
  ~LaunchRounds() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  LaunchRounds(const LaunchRounds&) = delete;
  LaunchRounds& operator=(const LaunchRounds&) = delete;

  // The launch's program lives in the slot; watched until Ended.
  void Launched(int slot, std::uint32_t launch, std::uint32_t processId) {
    std::lock_guard lock(mutex_);
    watched_[launch] = Watched{slot, processId};
  }
  void Ended(std::uint32_t launch) {
    std::lock_guard lock(mutex_);
    watched_.erase(launch);
  }
  // No launch is watched any more; a round under way hands nothing on.
  void Clear() {
    std::lock_guard lock(mutex_);
    watched_.clear();
    ++generation_;
  }

 private:
  struct Watched {
    int slot = 0;
    std::uint32_t processId = 0;
  };

  // The rounds keep to the period from the thread's start, whatever a
  // round takes; a round that takes longer than the period lets the next go.
  void Loop() {
#ifndef _WIN32
    pthread_setname_np(pthread_self(), name_.c_str());
#endif
    auto next = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex_);
    for (;;) {
      next += period_;
      const auto now = std::chrono::steady_clock::now();
      if (next < now) next = now + period_;
      if (wake_.wait_until(lock, next, [this] { return stopping_; })) return;
      if (watched_.empty()) continue;
      std::vector<std::uint32_t> launches;
      std::vector<Watched> of;
      for (const auto& [launch, watched] : watched_) {
        launches.push_back(launch);
        of.push_back(watched);
      }
      const std::uint64_t generation = generation_;
      lock.unlock();
      const std::vector<Result> results = ask_(launches);
      std::vector<Told> told;
      for (std::size_t i = 0; i < launches.size() && i < results.size(); ++i) {
        if (keep_(results[i])) told.push_back(Told{of[i].slot, launches[i], of[i].processId, results[i]});
      }
      std::stable_sort(told.begin(), told.end(), [](const Told& a, const Told& b) { return a.slot < b.slot; });
      lock.lock();
      // Launches ended meanwhile are left out; after a clear, all are.
      if (generation != generation_) continue;
      std::erase_if(told, [this](const Told& t) { return watched_.count(t.launch) == 0; });
      if (told.empty()) continue;
      lock.unlock();
      hand_(told);
      lock.lock();
    }
  }

  const std::string name_;
  const std::chrono::milliseconds period_;
  Ask ask_;
  Keep keep_;
  Hand hand_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::map<std::uint32_t, Watched> watched_;  // by launch
  std::uint64_t generation_ = 0;              // counts the clears
  bool stopping_ = false;
  std::thread thread_;
};
