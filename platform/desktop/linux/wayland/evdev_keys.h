#pragma once
// The evdev code of a Windows virtual-key code, for the compositors that
// take keys as evdev codes and read them through a keymap of their own
// (mutter's RemoteDesktop, KWin's fake input): the physical key of a US
// keyboard that carries the key's unshifted keysym (virtual_keys.h), the
// keypad's keys where Windows names keypad keys. A shifted character is the
// key with Shift held, and Shift is a key of its own, as on a real
// keyboard. 0 when the code has no key.
#include <cstdint>

namespace desktop::linux_impl {

std::uint32_t EvdevCodeOfVirtualKey(std::uint8_t virtualKey);

}  // namespace desktop::linux_impl
