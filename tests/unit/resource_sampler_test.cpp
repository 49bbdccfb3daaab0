// The sampler's thread: each round asks the desktop once for every launch
// watched and hands on the known samples by slot; the window's thread tells
// it of launches while a round is under way, never waiting for the round.
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <vector>

#include "fake_desktop.h"
#include "main/scripting/resource_limits.h"
#include "main/scripting/resource_sampler.h"

namespace {

using namespace std::chrono_literals;

// A desktop whose samples wait, once asked, until the test lets them go.
class HeldDesktop : public desktop::FakeDesktop {
 public:
  std::vector<desktop::ResourceSample> SamplesOf(const std::vector<std::uint32_t>& launched) override {
    std::unique_lock lock(holdMutex);
    asked = true;
    changed.notify_all();
    changed.wait(lock, [this] { return !holding; });
    return FakeDesktop::SamplesOf(launched);
  }
  std::mutex holdMutex;
  std::condition_variable changed;
  bool holding = false, asked = false;
};

desktop::ResourceSample Known(std::int64_t rssKib) {
  desktop::ResourceSample s;
  s.known = true;
  s.processes = 1;
  s.rssKib = rssKib;
  return s;
}

TEST(ResourceSampler, HandsOnKnownSamplesBySlotAndForgetsEndedLaunches) {
  desktop::FakeDesktop fake;
  fake.samples[1002] = Known(200);
  fake.samples[1001] = Known(100);  // 1003 is not known: left out
  std::mutex mutex;
  std::condition_variable got;
  std::vector<std::vector<ResourceSampler::Taken>> rounds;
  ResourceSampler sampler(fake, 10ms, [&](const std::vector<ResourceSampler::Taken>& taken) {
    std::lock_guard lock(mutex);
    rounds.push_back(taken);
    got.notify_all();
  });
  sampler.Launched(2, 1001, 71);
  sampler.Launched(1, 1002, 72);
  sampler.Launched(3, 1003, 73);
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(got.wait_for(lock, 10s, [&] { return !rounds.empty(); }));
    ASSERT_EQ(rounds[0].size(), 2u);
    EXPECT_EQ(rounds[0][0].slot, 1);
    EXPECT_EQ(rounds[0][0].launch, 1002u);
    EXPECT_EQ(rounds[0][0].processId, 72u);
    EXPECT_EQ(rounds[0][0].result.rssKib, 200);
    EXPECT_EQ(rounds[0][1].slot, 2);
  }
  sampler.Ended(1002);
  {
    std::unique_lock lock(mutex);
    const std::size_t before = rounds.size();
    ASSERT_TRUE(got.wait_for(lock, 10s, [&] { return rounds.size() >= before + 2; }));
    EXPECT_EQ(rounds.back().size(), 1u) << "the ended launch is no more sampled";
    EXPECT_EQ(rounds.back()[0].launch, 1001u);
  }
}

TEST(ResourceSampler, ARoundUnderWayKeepsNoCallerWaitingAndAClearDropsIt) {
  HeldDesktop held;
  held.samples[1001] = Known(100);
  held.holding = true;
  std::mutex mutex;
  int handed = 0;
  ResourceSampler sampler(held, 10ms, [&](const std::vector<ResourceSampler::Taken>&) {
    std::lock_guard lock(mutex);
    ++handed;
  });
  sampler.Launched(1, 1001, 0);
  {
    std::unique_lock lock(held.holdMutex);
    ASSERT_TRUE(held.changed.wait_for(lock, 10s, [&] { return held.asked; }));
  }
  // The round waits on the desktop; the window's side goes on.
  auto told = std::async(std::launch::async, [&] {
    sampler.Launched(2, 1002, 0);
    sampler.Ended(1002);
    sampler.Clear();
  });
  ASSERT_EQ(told.wait_for(10s), std::future_status::ready) << "a caller waited for the round";
  {
    std::lock_guard lock(held.holdMutex);
    held.holding = false;
  }
  held.changed.notify_all();
  std::this_thread::sleep_for(100ms);
  std::lock_guard lock(mutex);
  EXPECT_EQ(handed, 0) << "the round under way at the clear, and none after it, is handed on";
}

TEST(ResourceLimits, ASampleIsOverEachLimitItPassesAndNoneItDoesNotTell) {
  ResourceLimits limits;
  limits.rssKib = 100;
  limits.handles = 10;
  limits.gdi = 5;
  desktop::ResourceSample s = Known(101);
  s.handles = 10;  // at the limit is not over it
  const auto passed = LimitsPassed(limits, s);
  ASSERT_EQ(passed.size(), 1u) << "gdi not known passes nothing";
  EXPECT_STREQ(passed[0].kind, kLimitRss);
  EXPECT_EQ(passed[0].value, 101);
  EXPECT_EQ(passed[0].limit, 100);
  s.handles = 11;
  s.gdi = 6;
  EXPECT_EQ(LimitsPassed(limits, s).size(), 3u);
  EXPECT_EQ(LimitsText(limits), "rss=100K,handles=10,gdi=5");
}

}  // namespace
