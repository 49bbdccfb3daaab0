#include "platform/desktop/linux/wayland/own_keymap.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/desktop/linux/virtual_keys.h"

namespace desktop::linux_impl {
namespace {

// X11 programs under XWayland take keycodes up to 255 only.
constexpr xkb_keycode_t kLastX11Keycode = 255;

// The keycode that gives the keysym at the lowest level of the first
// layout, the lowest keycode among equals; 0 when none does.
xkb_keycode_t KeycodeGiving(xkb_keymap* keymap, xkb_keysym_t sym) {
  xkb_keycode_t best = 0;
  xkb_level_index_t bestLevel = XKB_LEVEL_INVALID;
  const xkb_keycode_t last = xkb_keymap_max_keycode(keymap);
  for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= last; ++code) {
    const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap, code, 0);
    for (xkb_level_index_t level = 0; level < levels && level < bestLevel; ++level) {
      const xkb_keysym_t* syms = nullptr;
      const int count = xkb_keymap_key_get_syms_by_level(keymap, code, 0, level, &syms);
      bool gives = false;
      for (int i = 0; i < count && !gives; ++i) gives = syms[i] == sym;
      if (gives) {
        best = code;
        bestLevel = level;
      }
    }
  }
  return best;
}

// The keycodes the keymap names and gives no keysym, highest first.
std::vector<xkb_keycode_t> EmptyKeycodes(xkb_keymap* keymap) {
  std::vector<xkb_keycode_t> empty;
  const xkb_keycode_t last = std::min(xkb_keymap_max_keycode(keymap), kLastX11Keycode);
  for (xkb_keycode_t code = last; code >= xkb_keymap_min_keycode(keymap) && code > 8; --code) {
    if (xkb_keymap_key_get_name(keymap, code) && xkb_keymap_num_layouts_for_key(keymap, code) == 0) empty.push_back(code);
  }
  return empty;
}

// The keymap's text with keys added at the end of its symbols; empty when
// the text is not of the shape xkbcommon writes.
std::string WithKeys(const std::string& text, const std::vector<std::pair<std::string, xkb_keysym_t>>& keys) {
  const std::size_t symbols = text.find("xkb_symbols");
  const std::size_t end = symbols == std::string::npos ? std::string::npos : text.find("\n};", symbols);
  if (end == std::string::npos) return {};
  std::string lines;
  for (const auto& [name, sym] : keys) {
    char symName[64];
    if (xkb_keysym_get_name(sym, symName, sizeof symName) <= 0) continue;
    lines += "\n\tkey <" + name + "> { [ " + symName + " ] };";
  }
  return text.substr(0, end) + lines + text.substr(end);
}

std::string TextOf(xkb_keymap* keymap) {
  char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
  std::string out = text ? text : "";
  std::free(text);
  return out;
}

// The US keymap, and the keys it lacks added where it can take them.
xkb_keymap* Compile(xkb_context* context) {
  const xkb_rule_names us{"evdev", "pc105", "us", "", ""};
  xkb_keymap* keymap = xkb_keymap_new_from_names(context, &us, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (!keymap) return nullptr;
  std::vector<xkb_keycode_t> spare = EmptyKeycodes(keymap);
  std::vector<std::pair<std::string, xkb_keysym_t>> added;
  for (int code = 0; code < 256; ++code) {
    const xkb_keysym_t sym = static_cast<xkb_keysym_t>(KeysymOfVirtualKey(static_cast<std::uint8_t>(code)));
    if (sym == 0 || KeycodeGiving(keymap, sym) != 0 || spare.empty()) continue;
    bool already = false;
    for (const auto& key : added) already = already || key.second == sym;
    if (already) continue;
    added.emplace_back(xkb_keymap_key_get_name(keymap, spare.front()), sym);
    spare.erase(spare.begin());
  }
  if (added.empty()) return keymap;
  const std::string text = WithKeys(TextOf(keymap), added);
  xkb_keymap* whole =
      text.empty() ? nullptr
                   : xkb_keymap_new_from_string(context, text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (!whole) return keymap;  // the layout's own keys still work
  xkb_keymap_unref(keymap);
  return whole;
}

}  // namespace

std::unique_ptr<OwnKeymap> OwnKeymap::Make(std::string& problem) {
  std::unique_ptr<OwnKeymap> own(new OwnKeymap);
  // The user's XKB_DEFAULT_LAYOUT and its kin are not read.
  own->context_ = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
  if (!own->context_) {
    problem = "xkbcommon не создал контекст раскладок";
    return nullptr;
  }
  own->keymap_ = Compile(own->context_);
  if (!own->keymap_) {
    problem = "xkbcommon не собрал раскладку us по правилам evdev (нет файлов xkb-data?)";
    return nullptr;
  }
  own->text_ = TextOf(own->keymap_);
  for (int code = 0; code < 256; ++code) {
    const xkb_keysym_t sym = static_cast<xkb_keysym_t>(KeysymOfVirtualKey(static_cast<std::uint8_t>(code)));
    if (sym != 0) own->keycodes_[code] = KeycodeGiving(own->keymap_, sym);
  }
  return own;
}

OwnKeymap::~OwnKeymap() {
  if (keymap_) xkb_keymap_unref(keymap_);
  if (context_) xkb_context_unref(context_);
}

}  // namespace desktop::linux_impl
