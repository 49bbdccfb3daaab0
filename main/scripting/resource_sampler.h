#pragma once
// Samples what the run's live launches use of the system, once a period,
// on a thread of its own ("samples"); the window's thread never waits for
// a sample. The known samples are handed on in the order of the slots.
#include <chrono>
#include <utility>

#include "main/scripting/launch_rounds.h"
#include "platform/desktop/desktop.h"

class ResourceSampler : public LaunchRounds<desktop::ResourceSample> {
 public:
  using Taken = Told;  // result: the sample
  using OnSamples = Hand;

  // The desktop is asked from the sampler's thread: its SamplesOf must
  // allow that (desktop.h says it does).
  ResourceSampler(desktop::Desktop& desktop, std::chrono::milliseconds period, OnSamples onSamples)
      : LaunchRounds(
            "samples", period, [&desktop](const std::vector<std::uint32_t>& l) { return desktop.SamplesOf(l); },
            [](const desktop::ResourceSample& sample) { return sample.known; }, std::move(onSamples)) {}
};
