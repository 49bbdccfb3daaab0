#include "main/scripting/observing_desktop.h"

// A pause of no time is no pause to tell of.
void ObservingDesktop::Pause(std::uint32_t milliseconds) {
  if (milliseconds > 0) observer_.PauseBegins(milliseconds);
  ForwardingDesktop::Pause(milliseconds);
  if (milliseconds > 0) observer_.PauseEnded(milliseconds);
}

void ObservingDesktop::CloseRequest(std::uint32_t launched) {
  observer_.CloseRequested(launched);
  ForwardingDesktop::CloseRequest(launched);
  observer_.CloseRequestSent(launched);
}

void ObservingDesktop::EndLaunch(std::uint32_t launched) {
  observer_.LaunchEnding(launched);
  ForwardingDesktop::EndLaunch(launched);
}

desktop::KeyTarget ObservingDesktop::KeysGoTo() {
  target_ = ForwardingDesktop::KeysGoTo();
  return *target_;
}

// A press is told with where the tick was told it goes.
void ObservingDesktop::KeyEvent(std::uint8_t virtualKey, bool keyUp) {
  if (!keyUp) {
    observer_.KeyPressed(virtualKey, target_ ? *target_ : ForwardingDesktop::KeysGoTo());
    target_.reset();
  }
  ForwardingDesktop::KeyEvent(virtualKey, keyUp);
}

void ObservingDesktop::PointerMove(std::int32_t dx, std::int32_t dy) {
  observer_.PointerMoved(dx, dy);
  ForwardingDesktop::PointerMove(dx, dy);
}

desktop::Handle ObservingDesktop::OpenProcess(std::uint32_t access, bool inherit, std::uint32_t processId) {
  const desktop::Handle handle = ForwardingDesktop::OpenProcess(access, inherit, processId);
  if (handle != 0) opened_[handle] = processId;
  return handle;
}

bool ObservingDesktop::TerminateProcess(desktop::Handle process, std::uint32_t exitCode) {
  const bool ended = ForwardingDesktop::TerminateProcess(process, exitCode);
  if (auto it = opened_.find(process); ended && it != opened_.end()) observer_.ProcessTerminated(it->second);
  return ended;
}

bool ObservingDesktop::CloseHandle(desktop::Handle handle) {
  opened_.erase(handle);
  return ForwardingDesktop::CloseHandle(handle);
}
