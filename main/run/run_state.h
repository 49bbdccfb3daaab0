#pragma once
// Everything a run remembers: the run table, the launch results, the
// counters, the key pool, the mouse pad and the two flags. It exists once,
// owned by the main window, for the whole life of the program.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/text/ansi_string.h"

class RandomSource;

// One program of the run.
struct TProgramSlot {
  AnsiString LaunchCommand;
  AnsiString AllowedKeys;
  AnsiString ExtraKeys;
  AnsiString AllowedCommands;  // loaded and held; no step of a run reads it
  AnsiString TicksLeft;        // decimal text
  AnsiString TicksStart;       // decimal text: the life TicksLeft was last set to
  AnsiString ImageName;
};

inline constexpr int kSlotCount = 16;

// Sixteen values numbered 1 to 16. A number outside throws, so a slot
// beyond the table can never be touched.
template <class T>
class Slots {
 public:
  T& operator[](int i) { return items_.at(static_cast<std::size_t>(i - 1)); }
  const T& operator[](int i) const { return items_.at(static_cast<std::size_t>(i - 1)); }

 private:
  std::array<T, kSlotCount> items_{};
};

struct KeyName {
  const char* name;
  std::uint8_t code;
};

// The names of special keys that ExtraKeys may mention, in the order in
// which their codes join the key pool.
extern const std::array<KeyName, 37> KeyNameTable;

// The key pool when the window is created.
inline constexpr const char* kInitialKeyPool = "123 456 789 0- QWE RTY UIO PAS DFG HJK LZX CVB NM, .";

struct RunState {
  Slots<TProgramSlot> ProgramSlots;
  Slots<std::uint32_t> SlotHandles;
  std::int32_t ProgramCount = 0;
  std::int32_t RunTicks = 0;
  std::int32_t SwitchDelayMs = 0;
  AnsiString KeyPool;
  std::int32_t MouseX = 0;
  std::int32_t MouseY = 0;
  std::int32_t MouseDX = 0;
  std::int32_t MouseDY = 0;
  bool MouseOverPad = false;
  bool RunActive = false;
  std::array<char, 256> LaunchBuffer{};  // zero-terminated
};

// KeyPool := the trimmed AllowedKeys of the slot, then the code of every
// KeyNameTable row whose name occurs in the upper-cased ExtraKeys.
void BuildKeyPool(RunState& state, int slot);

// One byte of the key pool chosen uniformly, or nothing when it is empty.
std::optional<std::uint8_t> PickRandomKey(const RunState& state, RandomSource& random);

// A key's name as the program list writes it: the name of its row in
// KeyNameTable ("ENTER", "F1", "INSERT"), else the byte that stands for it
// in the allowed keys ("A", "7", "a" for the numeric pad's 1), "SPACE" for
// the space bar, and the code in hexadecimal ("0xBA") for any other key.
std::string KeyNameOf(std::uint8_t code);

// A new life: uniform over 100 to 299 ticks.
std::int32_t DrawLife(RandomSource& random);
