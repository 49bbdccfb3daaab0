// The keymap the virtual keyboard carries: every key a Windows code names
// is on it, on a keycode an X11 program under XWayland can take too; it is
// US whatever the user's XKB variables say; and a compositor that compiles
// its text gets the same keys.
#include "platform/desktop/linux/wayland/own_keymap.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/desktop/linux/virtual_keys.h"
#include "platform/desktop/virtual_key_codes.h"

namespace {

using desktop::linux_impl::KeysymOfVirtualKey;
using desktop::linux_impl::OwnKeymap;

std::unique_ptr<OwnKeymap> Made() {
  std::string problem;
  auto keymap = OwnKeymap::Make(problem);
  EXPECT_TRUE(keymap) << problem;
  return keymap;
}

// The keysym a keycode gives at a level of the first layout.
xkb_keysym_t SymAt(xkb_keymap* keymap, std::uint32_t code, xkb_level_index_t level) {
  const xkb_keysym_t* syms = nullptr;
  return xkb_keymap_key_get_syms_by_level(keymap, code, 0, level, &syms) > 0 ? syms[0] : XKB_KEY_NoSymbol;
}

bool Gives(xkb_keymap* keymap, std::uint32_t code, xkb_keysym_t sym) {
  for (xkb_level_index_t level = 0; level < xkb_keymap_num_levels_for_key(keymap, code, 0); ++level) {
    if (SymAt(keymap, code, level) == sym) return true;
  }
  return false;
}

// A variable of the environment set for the scope and given back after it.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(OwnKeymap, EveryKeyACodeNamesIsOnItBelowKeycode256) {
  const auto keymap = Made();
  ASSERT_TRUE(keymap);
  int named = 0;
  for (int code = 0; code < 256; ++code) {
    const auto sym = static_cast<xkb_keysym_t>(KeysymOfVirtualKey(static_cast<std::uint8_t>(code)));
    if (sym == 0) {
      EXPECT_EQ(keymap->KeycodeOf(static_cast<std::uint8_t>(code)), 0u) << "code " << code;
      continue;
    }
    ++named;
    const std::uint32_t keycode = keymap->KeycodeOf(static_cast<std::uint8_t>(code));
    char name[64];
    xkb_keysym_get_name(sym, name, sizeof name);
    ASSERT_NE(keycode, 0u) << "code " << code << " (" << name << ") has no key";
    EXPECT_LE(keycode, 255u) << name;
    EXPECT_TRUE(Gives(keymap->Keymap(), keycode, sym)) << name << " on keycode " << keycode;
  }
  EXPECT_GT(named, 100);
}

// Keys where a US keyboard has them, whatever layout the user's variables
// name: the virtual key gives the same character under every layout.
TEST(OwnKeymap, IsUsWhateverTheUsersVariablesSay) {
  ScopedVariable layout("XKB_DEFAULT_LAYOUT", "de");
  ScopedVariable variant("XKB_DEFAULT_VARIANT", "nodeadkeys");
  const auto keymap = Made();
  ASSERT_TRUE(keymap);
  struct Case {
    std::uint8_t code;
    int evdev;
  } const cases[] = {{'Z', KEY_Z}, {'Y', KEY_Y}, {'Q', KEY_Q}, {'2', KEY_2}, {vk::Oem1, KEY_SEMICOLON},
                     {vk::OemMinus, KEY_MINUS}, {vk::Oem4, KEY_LEFTBRACE}};
  for (const auto& c : cases) EXPECT_EQ(keymap->KeycodeOf(c.code), static_cast<std::uint32_t>(c.evdev + 8)) << c.code;
  EXPECT_EQ(SymAt(keymap->Keymap(), KEY_2 + 8, 1), XKB_KEY_at);
}

// What a compositor does with the text: compiles it, and its keys are ours.
TEST(OwnKeymap, TextCompiledAgainGivesTheSameKeys) {
  const auto keymap = Made();
  ASSERT_TRUE(keymap);
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
  xkb_keymap* again =
      xkb_keymap_new_from_string(context, keymap->Text().c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  ASSERT_NE(again, nullptr);
  for (const std::uint8_t code : {std::uint8_t('A'), vk::F1, std::uint8_t(vk::F1 + 19), vk::F24, vk::Clear,
                                  vk::Separator, vk::Pause, vk::Snapshot}) {
    const auto sym = static_cast<xkb_keysym_t>(KeysymOfVirtualKey(code));
    EXPECT_TRUE(Gives(again, keymap->KeycodeOf(code), sym)) << int(code);
  }
  xkb_keymap_unref(again);
  xkb_context_unref(context);
}

}  // namespace
