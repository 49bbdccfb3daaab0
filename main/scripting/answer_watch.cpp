#include "main/scripting/answer_watch.h"

#include <algorithm>

#ifndef _WIN32
#include <pthread.h>
#endif

AnswerWatch::AnswerWatch(desktop::Desktop& desktop, std::chrono::milliseconds period, OnAnswers onAnswers)
    : desktop_(desktop), period_(period), onAnswers_(std::move(onAnswers)), thread_([this] { Loop(); }) {}

AnswerWatch::~AnswerWatch() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void AnswerWatch::Launched(int slot, std::uint32_t launch, std::uint32_t processId) {
  std::lock_guard lock(mutex_);
  watched_[launch] = Watched{slot, processId};
}

void AnswerWatch::Ended(std::uint32_t launch) {
  std::lock_guard lock(mutex_);
  watched_.erase(launch);
}

void AnswerWatch::Clear() {
  std::lock_guard lock(mutex_);
  watched_.clear();
  ++generation_;
}

// The rounds keep to the period from the thread's start, whatever a round
// takes; a round that takes longer than the period lets the next go.
void AnswerWatch::Loop() {
#ifndef _WIN32
  pthread_setname_np(pthread_self(), "answers");  // for whoever looks at the program's threads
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
    const std::vector<desktop::Answers> answers = desktop_.AnswersOf(launches);
    std::vector<Told> told;
    for (std::size_t i = 0; i < launches.size() && i < answers.size(); ++i) {
      told.push_back(Told{of[i].slot, launches[i], of[i].processId, answers[i]});
    }
    std::stable_sort(told.begin(), told.end(), [](const Told& a, const Told& b) { return a.slot < b.slot; });
    lock.lock();
    // Launches ended meanwhile are left out; after a clear, all are.
    if (generation != generation_) continue;
    std::erase_if(told, [this](const Told& t) { return watched_.count(t.launch) == 0; });
    if (told.empty()) continue;
    lock.unlock();
    onAnswers_(told);
    lock.lock();
  }
}
