#include "main/scripting/resource_sampler.h"

#include <algorithm>

#ifndef _WIN32
#include <pthread.h>
#endif

ResourceSampler::ResourceSampler(desktop::Desktop& desktop, std::chrono::milliseconds period, OnSamples onSamples)
    : desktop_(desktop), period_(period), onSamples_(std::move(onSamples)), thread_([this] { Loop(); }) {}

ResourceSampler::~ResourceSampler() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void ResourceSampler::Launched(int slot, std::uint32_t launch, std::uint32_t processId) {
  std::lock_guard lock(mutex_);
  watched_[launch] = Watched{slot, processId};
}

void ResourceSampler::Ended(std::uint32_t launch) {
  std::lock_guard lock(mutex_);
  watched_.erase(launch);
}

void ResourceSampler::Clear() {
  std::lock_guard lock(mutex_);
  watched_.clear();
  ++generation_;
}

// The rounds keep to the period from the thread's start, whatever a round
// takes; a round that takes longer than the period lets the next go.
void ResourceSampler::Loop() {
#ifndef _WIN32
  pthread_setname_np(pthread_self(), "samples");  // for whoever looks at the program's threads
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
    const std::vector<desktop::ResourceSample> samples = desktop_.SamplesOf(launches);
    std::vector<Taken> taken;
    for (std::size_t i = 0; i < launches.size() && i < samples.size(); ++i) {
      if (samples[i].known) taken.push_back(Taken{of[i].slot, launches[i], of[i].processId, samples[i]});
    }
    std::stable_sort(taken.begin(), taken.end(), [](const Taken& a, const Taken& b) { return a.slot < b.slot; });
    lock.lock();
    // Launches ended meanwhile are left out; after a clear, all are.
    if (generation != generation_) continue;
    std::erase_if(taken, [this](const Taken& t) { return watched_.count(t.launch) == 0; });
    if (taken.empty()) continue;
    lock.unlock();
    onSamples_(taken);
    lock.lock();
  }
}
