#pragma once
// A picture of the screen or of a window, as the window system holds it,
// and the same picture made smaller for a report that inlines it.
#include <cstdint>
#include <string>
#include <vector>

namespace image {

struct Picture {
  std::int32_t width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // row after row from the top, each 0x00RRGGBB
  // Why there is no picture, in UTF-8, for the journal; empty when there is one.
  std::string unavailable;
  bool Taken() const { return unavailable.empty() && width > 0 && height > 0; }
};

// The picture at most the width given, its sides in the same proportion:
// each pixel the mean of the pixels it stands for. A picture no wider is
// given back as it is.
Picture Scaled(const Picture& picture, std::int32_t maxWidth);

}  // namespace image
