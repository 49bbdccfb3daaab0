#pragma once
// The stop chord read from key presses and releases whose modifier state is
// not told (raw key events): Control and Shift are followed by the keycodes
// that the modifier map binds to them, and a press of Pause while a key of
// each is down is the chord. A press of a key already down is no new press,
// so that a press told twice is told once.
#include <array>
#include <cstdint>
#include <vector>

namespace desktop::linux_impl {

class RawChord {
 public:
  RawChord() = default;
  RawChord(std::vector<std::uint8_t> controls, std::vector<std::uint8_t> shifts, std::vector<std::uint8_t> pauses);

  // The keys down as the server tells at the start: 32 bytes, a bit for
  // each keycode, as QueryKeymap answers.
  void Start(const std::uint8_t* down);
  // A raw press; true when it makes the chord.
  bool Press(std::uint8_t keycode);
  void Release(std::uint8_t keycode);

 private:
  bool AnyDown(const std::vector<std::uint8_t>& codes) const;

  std::vector<std::uint8_t> controls_, shifts_, pauses_;
  std::array<bool, 256> down_{};
};

}  // namespace desktop::linux_impl
