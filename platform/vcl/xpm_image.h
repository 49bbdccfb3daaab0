#pragma once
// An XPM picture as pixels: the icon's picture is compiled in as the lines
// of its XPM file, and a backend that has no reader of its own decodes it
// here. Only what the icon uses is read: one or two characters a pixel,
// colours as #RRGGBB or None.
#include <cstdint>
#include <optional>
#include <vector>

struct XpmImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;  // row by row; alpha 0 where the colour is None
};

// Nothing when the lines are no picture of that kind.
std::optional<XpmImage> DecodeXpm(const char* const* lines);
