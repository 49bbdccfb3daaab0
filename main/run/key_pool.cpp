#include "main/run/run_state.h"
#include "platform/random/random_source.h"
#include "platform/text/cp1251.h"

const std::array<KeyName, 37> KeyNameTable = {{
    {"F1", 0x70},          {"F2", 0x71},        {"F3", 0x72},       {"F4", 0x73},
    {"F5", 0x74},          {"F6", 0x75},        {"F7", 0x76},       {"F8", 0x77},
    {"F9", 0x78},          {"F10", 0x79},       {"BACKSPACE", 0x08}, {"TAB", 0x09},
    {"ENTER", 0x0D},       {"SHIFT", 0x10},     {"CTRL", 0x11},     {"ALT", 0x12},
    {"CAPSLOCK", 0x14},    {"ESC", 0x1B},       {"INSERT", 0x2D},   {"PAGEUP", 0x21},
    {"PAGEDOWN", 0x22},    {"END", 0x23},       {"HOME", 0x24},     {"LEFT", 0x25},
    {"UP", 0x26},          {"RIGHT", 0x27},     {"DOWN", 0x28},     {"DELETE", 0x2E},
    {"PRINTSCREEN", 0x2C}, {"SCROOLLLOCK", 0x91}, {"PAUSE", 0x13},  {"NUMLOCK", 0x90},
    {"GRAY*", 0x6A},       {"GRAY+", 0x6B},     {"GRAY-", 0x6D},    {"GRAY.", 0x6E},
    {"GRAY/", 0x6F},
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

std::int32_t DrawLife(RandomSource& random) { return random.Random(200) + 100; }
