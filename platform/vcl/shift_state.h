#pragma once
// The modifier keys and mouse buttons held when a key went down or the
// pointer moved.
#include <cstdint>
#include <initializer_list>

enum class TShiftFlag : std::uint8_t { Shift = 1, Alt = 2, Ctrl = 4, Left = 8, Right = 16, Middle = 32 };

class TShiftState {
 public:
  constexpr TShiftState() = default;
  constexpr TShiftState(std::initializer_list<TShiftFlag> flags) {
    for (TShiftFlag f : flags) bits_ |= static_cast<std::uint8_t>(f);
  }
  constexpr bool Contains(TShiftFlag flag) const { return (bits_ & static_cast<std::uint8_t>(flag)) != 0; }
  constexpr void Add(TShiftFlag flag) { bits_ |= static_cast<std::uint8_t>(flag); }
  friend constexpr bool operator==(TShiftState, TShiftState) = default;

 private:
  std::uint8_t bits_ = 0;
};
