#include "main/run/key_pool.h"
#include "platform/desktop/virtual_key_codes.h"
#include "platform/random/random_source.h"
#include "platform/text/cp1251.h"

const std::array<KeyName, 37> KeyNameTable = {{
    {"F1", vk::F1}, {"F2", vk::F2}, {"F3", vk::F3}, {"F4", vk::F4},
    {"F5", vk::F5}, {"F6", vk::F6}, {"F7", vk::F7}, {"F8", vk::F8},
    {"F9", vk::F9}, {"F10", vk::F10}, {"BACKSPACE", vk::Back}, {"TAB", vk::Tab},
    {"ENTER", vk::Return}, {"SHIFT", vk::Shift}, {"CTRL", vk::Control}, {"ALT", vk::Menu},
    {"CAPSLOCK", vk::Capital}, {"ESC", vk::Escape}, {"INSERT", vk::Insert}, {"PAGEUP", vk::Prior},
    {"PAGEDOWN", vk::Next}, {"END", vk::End}, {"HOME", vk::Home}, {"LEFT", vk::Left},
    {"UP", vk::Up}, {"RIGHT", vk::Right}, {"DOWN", vk::Down}, {"DELETE", vk::Delete},
    {"PRINTSCREEN", vk::Snapshot}, {"SCROOLLLOCK", vk::Scroll}, {"PAUSE", vk::Pause}, {"NUMLOCK", vk::NumLock},
    {"GRAY*", vk::Multiply}, {"GRAY+", vk::Add}, {"GRAY-", vk::Subtract}, {"GRAY.", vk::Decimal},
    {"GRAY/", vk::Divide},
}};

namespace {

// Every byte at or below the space counts as a blank.
AnsiString Trim(const AnsiString& text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  std::size_t begin = 0, end = text.size();
  while (begin < end && blank(text[begin])) ++begin;
  while (end > begin && blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

void BuildKeyPool(RunState& state, int slot) {
  const TProgramSlot& program = state.ProgramSlots[slot];
  state.KeyPool = Trim(program.AllowedKeys);
  const AnsiString upper = AnsiUpperCaseFileName(program.ExtraKeys);
  for (const KeyName& row : KeyNameTable) {
    if (upper.find(row.name) != AnsiString::npos) state.KeyPool += static_cast<char>(row.code);
  }
}

std::optional<std::uint8_t> PickRandomKey(const RunState& state, RandomSource& random) {
  const auto length = static_cast<std::int32_t>(state.KeyPool.size());
  if (length == 0) return std::nullopt;
  return static_cast<std::uint8_t>(state.KeyPool[static_cast<std::size_t>(random.Random(length))]);
}

std::string KeyNameOf(std::uint8_t code) {
  for (const KeyName& row : KeyNameTable) {
    if (row.code == code) return row.name;
  }
  if (code == vk::Space) return "SPACE";
  if (code > ' ' && code < 0x7F) return std::string(1, static_cast<char>(code));
  static const char kDigits[] = "0123456789ABCDEF";
  return std::string("0x") + kDigits[code >> 4] + kDigits[code & 0xF];
}

std::optional<std::uint8_t> KeyCodeOfName(const std::string& name) {
  for (int code = 0; code <= 0xFF; ++code) {
    if (KeyNameOf(static_cast<std::uint8_t>(code)) == name) return static_cast<std::uint8_t>(code);
  }
  return std::nullopt;
}
