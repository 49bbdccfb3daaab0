#pragma once
// The stop key, Ctrl+Shift+Pause, taken for the whole desktop while a run
// goes on: it reaches the program whichever window has the focus, and
// whichever lock keys (Caps Lock, Num Lock, Scroll Lock) are on.
#include <functional>
#include <memory>
#include <string>

namespace desktop {

class StopKey {
 public:
  // Told on a thread of the stop key's own, each time the chord is pressed
  // while it is held.
  using Pressed = std::function<void()>;

  virtual ~StopKey() = default;
  // Takes the chord: the reason it cannot be had (another program holds
  // it, or there is no display), in UTF-8; empty once it is held.
  virtual std::string Grab() = 0;
  // Lets the chord go; nothing when it is not held.
  virtual void Release() = 0;
};

// The stop key of the system the program runs on.
std::unique_ptr<StopKey> CreateStopKey(StopKey::Pressed pressed);

}  // namespace desktop
