#pragma once
// A desktop that passes every call on to another one, unchanged. A desktop
// that changes some calls derives from it and overrides only those.
#include <utility>

#include "platform/desktop/desktop.h"

namespace desktop {

class ForwardingDesktop : public Desktop {
 public:
  // The inner desktop is not owned and must outlive this object.
  explicit ForwardingDesktop(Desktop& inner) : inner_(inner) {}

  std::uint32_t Launch(const std::string& file) override { return inner_.Launch(file); }
  std::uint32_t CheckLaunch(const std::string& file) override { return inner_.CheckLaunch(file); }
  void Pause(std::uint32_t milliseconds) override { inner_.Pause(milliseconds); }
  void CutPausesShort(bool cut) override { inner_.CutPausesShort(cut); }
  void CloseRequest(std::uint32_t launched) override { inner_.CloseRequest(launched); }
  void EndLaunch(std::uint32_t launched) override { inner_.EndLaunch(launched); }
  void EndLeftovers() override { inner_.EndLeftovers(); }
  KeyTarget KeysGoTo() override { return inner_.KeysGoTo(); }
  void KeyEvent(std::uint8_t virtualKey, bool keyUp) override { inner_.KeyEvent(virtualKey, keyUp); }
  void PointerMove(std::int32_t dx, std::int32_t dy) override { inner_.PointerMove(dx, dy); }
  void HoldInput() override { inner_.HoldInput(); }
  void SendHeldInput() override { inner_.SendHeldInput(); }

  Handle CreateProcessSnapshot() override { return inner_.CreateProcessSnapshot(); }
  bool ProcessFirst(Handle snapshot, ProcessEntry& entry) override { return inner_.ProcessFirst(snapshot, entry); }
  bool ProcessNext(Handle snapshot, ProcessEntry& entry) override { return inner_.ProcessNext(snapshot, entry); }
  Handle OpenProcess(std::uint32_t access, bool inherit, std::uint32_t processId) override {
    return inner_.OpenProcess(access, inherit, processId);
  }
  bool GetExitCodeProcess(Handle process, std::uint32_t& exitCode) override {
    return inner_.GetExitCodeProcess(process, exitCode);
  }
  bool TerminateProcess(Handle process, std::uint32_t exitCode) override {
    return inner_.TerminateProcess(process, exitCode);
  }
  bool CloseHandle(Handle handle) override { return inner_.CloseHandle(handle); }
  std::uint32_t PlatformId() override { return inner_.PlatformId(); }
  void SetOwnerWindow(Handle window) override { inner_.SetOwnerWindow(window); }
  void PlaceOwnWindow(const WindowPlace& place) override { inner_.PlaceOwnWindow(place); }
  void KnowOwnKeyboard(std::function<bool()> ownWindowHasIt) override {
    inner_.KnowOwnKeyboard(std::move(ownWindowHasIt));
  }
  std::string WindowSystem() override { return inner_.WindowSystem(); }
  std::string Limits() override { return inner_.Limits(); }
  std::optional<LaunchFacts> FactsOf(std::uint32_t launched) override { return inner_.FactsOf(launched); }
  std::vector<ResourceSample> SamplesOf(const std::vector<std::uint32_t>& launched) override {
    return inner_.SamplesOf(launched);
  }
  bool WatchesAnswers() override { return inner_.WatchesAnswers(); }
  std::vector<Answers> AnswersOf(const std::vector<std::uint32_t>& launched) override {
    return inner_.AnswersOf(launched);
  }
  void RunBegins() override { inner_.RunBegins(); }
  bool ClaimedByRun(std::uint32_t processId) override { return inner_.ClaimedByRun(processId); }
  image::Picture Capture(Handle window) override { return inner_.Capture(window); }
  image::Picture CrashPicture(std::uint32_t launched) override { return inner_.CrashPicture(launched); }
  bool OutputOfNextLaunch(const std::string& file) override { return inner_.OutputOfNextLaunch(file); }
  std::string DumpOf(std::uint32_t launched) override { return inner_.DumpOf(launched); }

 private:
  Desktop& inner_;
};

}  // namespace desktop
