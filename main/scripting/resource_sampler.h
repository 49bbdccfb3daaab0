#pragma once
// Samples what the run's live launches use of the system, once a period,
// on a thread of its own: the window's thread only tells which launches
// live, and never waits for a sample. Each round asks the desktop once for
// every launch watched and hands the known samples on, still on the
// sampler's thread, in the order of the slots.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/desktop/desktop.h"

class ResourceSampler {
 public:
  struct Taken {
    int slot = 0;
    std::uint32_t launch = 0;
    std::uint32_t processId = 0;  // the launched program's, 0 where not known
    desktop::ResourceSample sample;
  };
  using OnSamples = std::function<void(const std::vector<Taken>& samples)>;

  // The desktop is asked from the sampler's thread: its SamplesOf must
  // allow that (desktop.h says it does).
  ResourceSampler(desktop::Desktop& desktop, std::chrono::milliseconds period, OnSamples onSamples);
  // Waits for a round under way to finish.
  ~ResourceSampler();
  ResourceSampler(const ResourceSampler&) = delete;
  ResourceSampler& operator=(const ResourceSampler&) = delete;

  // The launch's program lives in the slot; watched until Ended.
  void Launched(int slot, std::uint32_t launch, std::uint32_t processId);
  void Ended(std::uint32_t launch);
  // No launch is watched any more; a round under way hands nothing on.
  void Clear();

 private:
  void Loop();

  desktop::Desktop& desktop_;
  const std::chrono::milliseconds period_;
  OnSamples onSamples_;
  std::mutex mutex_;
  std::condition_variable wake_;
  struct Watched {
    int slot = 0;
    std::uint32_t processId = 0;
  };
  std::map<std::uint32_t, Watched> watched_;  // by launch
  std::uint64_t generation_ = 0;          // counts the clears
  bool stopping_ = false;
  std::thread thread_;
};
