/*
 * Keeps a down flag for each keycode and judges a press against those flags. Start seeds them and
 * Press and Release keep them in step, so events must be fed in the order they came.
 */
#include "platform/desktop/linux/x11/raw_chord.h"

#include <algorithm>

namespace desktop::linux_impl {

RawChord::RawChord(std::vector<std::uint8_t> controls, std::vector<std::uint8_t> shifts,
                   std::vector<std::uint8_t> pauses)
    : controls_(std::move(controls)), shifts_(std::move(shifts)), pauses_(std::move(pauses)) {}

void RawChord::Start(const std::uint8_t* down) {
  // Keycode 38 is bit 6 of byte 4.
  for (std::size_t code = 0; code < down_.size(); ++code) down_[code] = (down[code / 8] >> (code % 8)) & 1;
}

bool RawChord::Press(std::uint8_t keycode) {
  // Read before the flag is set, or a first press would pass for a repeat.
  const bool repeat = down_[keycode];
  down_[keycode] = true;
  const bool pause = std::find(pauses_.begin(), pauses_.end(), keycode) != pauses_.end();
  return pause && !repeat && AnyDown(controls_) && AnyDown(shifts_);
}

void RawChord::Release(std::uint8_t keycode) { down_[keycode] = false; }

bool RawChord::AnyDown(const std::vector<std::uint8_t>& codes) const {
  return std::any_of(codes.begin(), codes.end(), [this](std::uint8_t code) { return down_[code]; });
}

}  // namespace desktop::linux_impl
