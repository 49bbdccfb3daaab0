#include "main/session/chordless_desktop.h"

void ChordlessDesktop::KeyEvent(std::uint8_t virtualKey, bool keyUp) {
  if (keyUp) {
    if (held_ == virtualKey) held_.reset();
    ForwardingDesktop::KeyEvent(virtualKey, true);
    return;
  }
  if (held_) {
    ForwardingDesktop::KeyEvent(*held_, true);
    held_.reset();
  }
  ForwardingDesktop::KeyEvent(virtualKey, false);
  held_ = virtualKey;
}
