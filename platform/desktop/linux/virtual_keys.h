#pragma once
#include <cstdint>

namespace desktop::linux_impl {

// The X keysym of a Windows virtual-key code; 0 when the code has no key.
unsigned long KeysymOfVirtualKey(std::uint8_t virtualKey);

}  // namespace desktop::linux_impl
