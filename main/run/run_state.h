#pragma once
// Everything a run remembers: the run table, the launch results, the
// counters, the key pool, the mouse pad and the two flags. It exists once,
// owned by the main window, for the whole life of the program.
#include <array>
#include <cstdint>

#include "platform/text/ansi_string.h"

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
