#pragma once
// The key pool of a run: the keys of the program launched last, from which
// the tick draws the key it presses, and the names of the special keys
// that a program list may mention.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "main/run/run_state.h"

class RandomSource;

struct KeyName {
  const char* name;
  std::uint8_t code;
};

// The names of special keys that ExtraKeys may mention, in the order in
// which their codes join the key pool.
extern const std::array<KeyName, 37> KeyNameTable;

// The key pool when the window is created.
inline constexpr const char* kInitialKeyPool = "123 456 789 0- QWE RTY UIO PAS DFG HJK LZX CVB NM, .";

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

// The key a name stands for as KeyNameOf writes it; nothing for a name it
// never writes.
std::optional<std::uint8_t> KeyCodeOfName(const std::string& name);
