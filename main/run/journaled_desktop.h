#pragma once
// The desktop as the window sees it in a scripted run: every call goes on to
// the system's desktop, and the scripted run hears of close requests, keys,
// pointer moves, pauses, processes killed and launches ended. A key is
// released before the next one is pressed.
#include <map>
#include <optional>

#include "main/run/scripted_run.h"

class ScriptedRun::JournaledDesktop : public desktop::Desktop {
 public:
  JournaledDesktop(desktop::Desktop& system, ScriptedRun& run) : system_(system), run_(run) {}

  std::uint32_t Launch(const std::string& file) override { return system_.Launch(file); }
  void Pause(std::uint32_t milliseconds) override;
  void CutPausesShort(bool cut) override { system_.CutPausesShort(cut); }
  void CloseRequest(std::uint32_t launched) override;
  void EndLaunch(std::uint32_t launched) override;
  void KeyEvent(std::uint8_t virtualKey, bool keyUp) override;
  void PointerMove(std::int32_t dx, std::int32_t dy) override;

  desktop::Handle CreateProcessSnapshot() override { return system_.CreateProcessSnapshot(); }
  bool ProcessFirst(desktop::Handle snapshot, desktop::ProcessEntry& entry) override {
    return system_.ProcessFirst(snapshot, entry);
  }
  bool ProcessNext(desktop::Handle snapshot, desktop::ProcessEntry& entry) override {
    return system_.ProcessNext(snapshot, entry);
  }
  desktop::Handle OpenProcess(std::uint32_t access, bool inherit, std::uint32_t processId) override;
  bool GetExitCodeProcess(desktop::Handle process, std::uint32_t& exitCode) override {
    return system_.GetExitCodeProcess(process, exitCode);
  }
  bool TerminateProcess(desktop::Handle process, std::uint32_t exitCode) override;
  bool CloseHandle(desktop::Handle handle) override;
  std::uint32_t PlatformId() override { return system_.PlatformId(); }
  void SetOwnerWindow(desktop::Handle window) override { system_.SetOwnerWindow(window); }
  std::optional<desktop::LaunchFacts> FactsOf(std::uint32_t launched) override { return system_.FactsOf(launched); }

 private:
  desktop::Desktop& system_;
  ScriptedRun& run_;
  std::map<desktop::Handle, std::uint32_t> opened_;  // process handles and their processes
  std::optional<std::uint8_t> held_;                // the key pressed and not yet released
};
