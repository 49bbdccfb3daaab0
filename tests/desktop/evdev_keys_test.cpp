// The evdev codes that mutter and KWin are given for the Windows keys: the
// rows where evdev's numbering is not the keys' order (0 after 9, F13 on
// past the multimedia keys, the keypad apart from the main keys), and the
// same keys as the X keysym table knows.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include "platform/desktop/linux/virtual_keys.h"
#include "platform/desktop/linux/wayland/evdev_keys.h"
#include "platform/desktop/virtual_key_codes.h"

namespace {

using desktop::linux_impl::EvdevCodeOfVirtualKey;

struct Case {
  const char* name;
  std::uint8_t key;
  std::uint32_t evdev;
};

const Case cases[] = {
    {"A", 'A', KEY_A},
    {"Z", 'Z', KEY_Z},
    {"digit 0, after 9 on the row", '0', KEY_0},
    {"digit 1", '1', KEY_1},
    {"keypad 0", vk::Numpad0, KEY_KP0},
    {"keypad 9", vk::Numpad9, KEY_KP9},
    {"keypad decimal point", vk::Decimal, KEY_KPDOT},
    {"F10", vk::F10, KEY_F10},
    {"F11, apart from F10", vk::F10 + 1, KEY_F11},
    {"F13, past the multimedia keys", vk::F10 + 3, KEY_F13},
    {"F24", vk::F24, KEY_F24},
    {"semicolon", vk::Oem1, KEY_SEMICOLON},
    {"apostrophe", vk::Oem7, KEY_APOSTROPHE},
    {"Shift, as the left one", vk::Shift, KEY_LEFTSHIFT},
    {"right Alt", vk::RMenu, KEY_RIGHTALT},
    {"Pause", vk::Pause, KEY_PAUSE},
    {"no key", 0x07, 0},
};

TEST(EvdevKeys, EachNamedKeyHasItsCode) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EvdevCodeOfVirtualKey(c.key), c.evdev);
  }
}

TEST(EvdevKeys, TheCodesWithAKeysymAreTheCodesWithAKey) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const auto key = static_cast<std::uint8_t>(code);
    EXPECT_EQ(desktop::linux_impl::KeysymOfVirtualKey(key) != 0, EvdevCodeOfVirtualKey(key) != 0);
  }
}

}  // namespace
