#pragma once
// The keymap the program's virtual keyboard carries, whatever the user's
// layout: US from the evdev rules (pc105), not from the XKB_DEFAULT_*
// variables, with each keysym a Windows virtual-key code names and the
// layout lacks (F13 to F24, Clear, Select, Execute, KP_Separator) put on a
// keycode the layout leaves empty. For each code, the keycode that gives
// its keysym at the lowest shift level.
#include <cstdint>
#include <memory>
#include <string>

struct xkb_context;
struct xkb_keymap;

namespace desktop::linux_impl {

class OwnKeymap {
 public:
  // Nothing, and why in one line of UTF-8, when xkbcommon cannot compile it
  // (the xkb-data files are missing).
  static std::unique_ptr<OwnKeymap> Make(std::string& problem);
  ~OwnKeymap();
  OwnKeymap(const OwnKeymap&) = delete;
  OwnKeymap& operator=(const OwnKeymap&) = delete;

  // The keymap in xkbcommon's text form, as a compositor takes it.
  const std::string& Text() const { return text_; }
  xkb_keymap* Keymap() const { return keymap_; }
  // The XKB keycode (the evdev code plus 8) of a Windows virtual-key code;
  // 0 for a code with no key.
  std::uint32_t KeycodeOf(std::uint8_t virtualKey) const { return keycodes_[virtualKey]; }

 private:
  OwnKeymap() = default;
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  std::string text_;
  std::uint32_t keycodes_[256] = {};
};

}  // namespace desktop::linux_impl
