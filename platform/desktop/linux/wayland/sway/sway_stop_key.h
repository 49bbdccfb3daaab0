#pragma once
// The stop key on sway: the chord is a binding of sway's own, made over
// its IPC, that runs nothing but names this stop key (nop NAME). It fires
// whichever program has the focus, while a program inhibits the shortcuts
// and while the screen is locked, and sway keeps Pause from the focused
// program. A connection and a thread of the stop key's own hear the
// binding events and match them by the name; a reload forgets the bindings
// made over the IPC, so the binding is made again after each. It is
// removed when let go and when the stop key goes.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "platform/desktop/linux/wake_up.h"
#include "platform/desktop/linux/wayland/sway/sway_ipc.h"
#include "platform/desktop/stop_key.h"

namespace desktop::linux_impl {

class SwayStopKey : public StopKey {
 public:
  struct Options {
    std::string socketPath;  // sway's IPC socket; empty: none
    std::string name;        // what the binding runs after nop, unique to this stop key
  };
  // SWAYSOCK's socket, and a name no other stop key of this system has.
  static Options FromEnvironment();

  SwayStopKey(Pressed pressed, Options options);
  ~SwayStopKey() override;
  SwayStopKey(const SwayStopKey&) = delete;
  SwayStopKey& operator=(const SwayStopKey&) = delete;

  std::string Grab() override;
  void Release() override;

 private:
  // The reason the binding cannot be made; empty once it is.
  std::string Bind();
  std::string Listen();
  void Watch();

  const Pressed pressed_;
  const Options options_;
  std::mutex commandMutex_;  // guards the command connection and the grab
  SwayIpc commands_;
  SwayIpc events_;  // the watcher's, once it runs
  WakeUp wake_;
  std::atomic<bool> held_{false};
  std::atomic<bool> ending_{false};
  std::thread watcher_;
};

// The stop key on sway, when SWAYSOCK names its socket.
std::unique_ptr<StopKey> CreateSwayStopKey(StopKey::Pressed pressed);

}  // namespace desktop::linux_impl
