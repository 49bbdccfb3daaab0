#pragma once
// The desktop that never holds two keys at once: a key still held is
// released before the next one is pressed, whoever pressed it, so that the
// run never makes a chord of its own (the stop key's among them). Every
// other call goes on to the desktop beneath unchanged.
#include <cstdint>
#include <optional>

#include "platform/desktop/forwarding_desktop.h"

class ChordlessDesktop : public desktop::ForwardingDesktop {
 public:
  explicit ChordlessDesktop(desktop::Desktop& inner) : ForwardingDesktop(inner) {}

  void KeyEvent(std::uint8_t virtualKey, bool keyUp) override;

 private:
  std::optional<std::uint8_t> held_;  // the key pressed and not yet released
};
