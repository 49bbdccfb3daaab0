#pragma once
// A desktop that touches nothing, to check a list and a seed safely:
// launches, close requests, keys, pointer moves and kills are only
// pretended. The process walk is the system's, read-only: a process is
// found and opened as for a kill, and left alive. Pauses are real, so a dry
// run takes the time a run would.
#include "platform/desktop/desktop.h"

namespace desktop {

class DryRunDesktop : public Desktop {
 public:
  explicit DryRunDesktop(Desktop& system) : system_(system) {}

  // A pretended launch: a launch number of its own, above 32, never given twice.
  std::uint32_t Launch(const std::string& file) override;
  void Pause(std::uint32_t milliseconds) override { system_.Pause(milliseconds); }
  void CutPausesShort(bool cut) override { system_.CutPausesShort(cut); }
  void CloseRequest(std::uint32_t) override {}
  void EndLaunch(std::uint32_t) override {}
  // Where a key would go: the question changes nothing.
  KeyTarget KeysGoTo() override { return system_.KeysGoTo(); }
  void KeyEvent(std::uint8_t, bool) override {}
  void PointerMove(std::int32_t, std::int32_t) override {}

  Handle CreateProcessSnapshot() override { return system_.CreateProcessSnapshot(); }
  bool ProcessFirst(Handle snapshot, ProcessEntry& entry) override { return system_.ProcessFirst(snapshot, entry); }
  bool ProcessNext(Handle snapshot, ProcessEntry& entry) override { return system_.ProcessNext(snapshot, entry); }
  Handle OpenProcess(std::uint32_t access, bool inherit, std::uint32_t processId) override {
    return system_.OpenProcess(access, inherit, processId);
  }
  bool GetExitCodeProcess(Handle process, std::uint32_t& exitCode) override {
    return system_.GetExitCodeProcess(process, exitCode);
  }
  // Says whether the process would have been ended: it was opened for it.
  bool TerminateProcess(Handle process, std::uint32_t exitCode) override;
  bool CloseHandle(Handle handle) override { return system_.CloseHandle(handle); }
  std::uint32_t PlatformId() override { return system_.PlatformId(); }

 private:
  Desktop& system_;
  std::uint32_t nextLaunch_ = kLaunchFailureLimit + 1;
};

}  // namespace desktop
