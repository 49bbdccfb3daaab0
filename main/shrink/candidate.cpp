#include "main/shrink/candidate.h"

#include <algorithm>

namespace {

constexpr std::int64_t kLaunchTick = 1;
constexpr std::int64_t kFirstStepAtMost = 5;  // ticks after the launch: a second
constexpr std::int64_t kAfterFailure = 5;     // ticks the life goes on after the failure's: a second

}  // namespace

CandidateJournal WriteCandidate(const FailedLife& life, const Candidate& candidate) {
  CandidateJournal out;
  const std::int64_t launchTick = life.launch.Integer("tick").value_or(0);
  const auto line = [&out](const JournalEvent& e, std::int64_t tick) { out.text += EventLine(e, tick) + "\n"; };
  line(life.start, 0);
  line(life.launch, kLaunchTick);
  if (life.pause) line(*life.pause, kLaunchTick);

  std::int64_t tick = kLaunchTick;
  std::int64_t lastOriginal = launchTick;
  std::size_t inTick = 0;  // the steps given the tick so far
  bool first = true;
  for (const std::size_t i : candidate.steps) {
    const LifeStep& step = life.steps.at(i);
    if (candidate.timing == Timing::AsItWas) {
      tick = kLaunchTick + (step.tick - launchTick);
    } else if (first) {
      tick = kLaunchTick + std::min(step.tick - launchTick, kFirstStepAtMost);
    } else if (candidate.timing == Timing::Packed ? inTick == kPackedStepsATick : step.tick != lastOriginal) {
      ++tick;
      inTick = 0;
    }
    ++inTick;
    first = false;
    lastOriginal = step.tick;
    line(step.event, tick);
    out.keys += step.key ? 1 : 0;
  }
  // The failure's line stands where the failure would come again; replay
  // passes it over, a reader sees what the candidate is for.
  // Tight, the failure comes as long after the last step kept as it came
  // after the life's last step; a hang, once it is seen, also no sooner
  // than the run's --hang-after and a second after the last step kept.
  std::int64_t failureTick = kLaunchTick + (life.failureTick - launchTick);
  if (candidate.timing != Timing::AsItWas) {
    failureTick = tick + (life.failureTick - life.steps.back().tick);
    if (life.kind.what == FailureKind::What::Hang) {
      failureTick = std::max(failureTick, tick + (life.hangAfterMs + 199) / 200 + kAfterFailure);
    }
  }
  line(life.failure, failureTick);
  const std::int64_t endTick = failureTick + kAfterFailure;
  const std::string slot = std::to_string(life.slot), handle = std::to_string(life.handle);
  out.text += "{\"ms\":" + std::to_string(endTick * 200) + ",\"tick\":" + std::to_string(endTick) +
              ",\"event\":\"close\",\"slot\":" + slot + ",\"handle\":" + handle + "}\n";
  out.text += "{\"ms\":" + std::to_string(endTick * 200) + ",\"tick\":" + std::to_string(endTick) + ",\"event\":\"end\"}\n";
  out.ticks = endTick - kLaunchTick;
  return out;
}

std::string CandidateKeys(const FailedLife& life, const std::vector<std::size_t>& steps) {
  std::string keys;
  for (const std::size_t i : steps) {
    if (life.steps.at(i).key) keys += (keys.empty() ? "" : " ") + life.steps.at(i).keyName;
  }
  return keys;
}
