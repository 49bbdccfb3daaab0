#pragma once
// The desktop as the scripted run watches it: every call goes on to the
// desktop beneath unchanged, and an observer hears of close requests,
// launches ended, pauses, keys and where each went, pointer moves and
// processes killed.
#include <cstdint>
#include <map>
#include <optional>

#include "platform/desktop/forwarding_desktop.h"

// What the observing desktop tells, each before the call goes on unless
// said otherwise.
class DesktopObserver {
 public:
  virtual ~DesktopObserver() = default;
  virtual void CloseRequested(std::uint32_t launched) = 0;
  // After the call: the close request went out.
  virtual void CloseRequestSent(std::uint32_t /*launched*/) {}
  virtual void LaunchEnding(std::uint32_t launched) = 0;
  // A key pressed, and where the tick was told it goes.
  virtual void KeyPressed(std::uint8_t virtualKey, const desktop::KeyTarget& target) = 0;
  virtual void PointerMoved(std::int32_t dx, std::int32_t dy) = 0;
  // A pause of some time begins, and it is over.
  virtual void PauseBegins(std::uint32_t milliseconds) = 0;
  virtual void PauseEnded(std::uint32_t milliseconds) = 0;
  // After the call: a process opened through this desktop was terminated.
  virtual void ProcessTerminated(std::uint32_t processId) = 0;
};

class ObservingDesktop : public desktop::ForwardingDesktop {
 public:
  ObservingDesktop(desktop::Desktop& system, DesktopObserver& observer)
      : ForwardingDesktop(system), observer_(observer) {}

  void Pause(std::uint32_t milliseconds) override;
  void CloseRequest(std::uint32_t launched) override;
  void EndLaunch(std::uint32_t launched) override;
  // Where keys go; the answer is kept for the key pressed next.
  desktop::KeyTarget KeysGoTo() override;
  void KeyEvent(std::uint8_t virtualKey, bool keyUp) override;
  void PointerMove(std::int32_t dx, std::int32_t dy) override;
  desktop::Handle OpenProcess(std::uint32_t access, bool inherit, std::uint32_t processId) override;
  bool TerminateProcess(desktop::Handle process, std::uint32_t exitCode) override;
  bool CloseHandle(desktop::Handle handle) override;

 private:
  DesktopObserver& observer_;
  std::map<desktop::Handle, std::uint32_t> opened_;  // process handles and their processes
  std::optional<desktop::KeyTarget> target_;        // where keys go, as last asked
};
