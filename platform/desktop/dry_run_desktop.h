#pragma once
// A desktop that touches nothing, to check a list and a seed safely:
// launches, close requests, keys, pointer moves and kills are only
// pretended; a launch that would fail fails as it would. The process walk is the system's, read-only: a process is
// found and opened as for a kill, and left alive. Pauses are real, so a dry
// run takes the time a run would.
#include "platform/desktop/forwarding_desktop.h"
#include "platform/desktop/launch_numbers.h"

namespace desktop {

class DryRunDesktop : public ForwardingDesktop {
 public:
  explicit DryRunDesktop(Desktop& system) : ForwardingDesktop(system) {}

  // A pretended launch: a launch number of its own, above 32, never given
  // twice; or, when the launch would fail (CheckLaunch), its failure code.
  std::uint32_t Launch(const std::string& file) override;
  void CloseRequest(std::uint32_t) override {}
  void EndLaunch(std::uint32_t) override {}
  void EndLeftovers() override {}
  void KeyEvent(std::uint8_t, bool) override {}
  void PointerMove(std::int32_t, std::int32_t) override {}
  void HoldInput() override {}
  void SendHeldInput() override {}
  // Says whether the process would have been ended: it was opened for it.
  bool TerminateProcess(Handle process, std::uint32_t exitCode) override;
  // A pretended launch started no program: nothing is known of it, and
  // the system is not asked of a number it never gave.
  std::optional<LaunchFacts> FactsOf(std::uint32_t) override { return std::nullopt; }
  std::vector<ResourceSample> SamplesOf(const std::vector<std::uint32_t>& launched) override {
    return std::vector<ResourceSample>(launched.size());
  }
  bool WatchesAnswers() override { return false; }
  std::vector<Answers> AnswersOf(const std::vector<std::uint32_t>& launched) override {
    return std::vector<Answers>(launched.size());
  }

 private:
  LaunchNumbers numbers_;
};

}  // namespace desktop
