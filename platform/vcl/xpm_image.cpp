#include "platform/vcl/xpm_image.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "platform/text/int_text.h"

namespace {

std::optional<std::uint32_t> ColourOf(std::string_view colourLine) {
  // "c #RRGGBB" or "c None", after the pixel's characters.
  const auto key = colourLine.find(" c ");
  if (key == std::string_view::npos) return std::nullopt;
  std::string_view value = colourLine.substr(key + 3);
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  if (value.starts_with("None") || value.starts_with("none")) return 0u;
  if (value.size() < 7 || value[0] != '#') return std::nullopt;
  const auto rgb = ParseHexDigits(value.substr(1, 6));
  if (!rgb) return std::nullopt;
  return 0xFF000000u | *rgb;
}

}  // namespace

std::optional<XpmImage> DecodeXpm(const char* const* lines) {
  if (!lines || !lines[0]) return std::nullopt;
  int width = 0, height = 0, colours = 0, perPixel = 0;
  if (std::sscanf(lines[0], "%d %d %d %d", &width, &height, &colours, &perPixel) != 4) return std::nullopt;
  if (width <= 0 || height <= 0 || colours <= 0 || perPixel < 1 || perPixel > 2 || width > 1024 || height > 1024) {
    return std::nullopt;
  }
  std::map<std::string, std::uint32_t> palette;
  for (int i = 1; i <= colours; ++i) {
    const char* line = lines[i];
    if (!line || std::strlen(line) < static_cast<std::size_t>(perPixel)) return std::nullopt;
    const auto colour = ColourOf(std::string_view(line).substr(static_cast<std::size_t>(perPixel) - 1));
    if (!colour) return std::nullopt;
    palette[std::string(line, static_cast<std::size_t>(perPixel))] = *colour;
  }
  XpmImage image{width, height, {}};
  image.argb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const char* row = lines[1 + colours + y];
    if (!row || std::strlen(row) < static_cast<std::size_t>(width * perPixel)) return std::nullopt;
    for (int x = 0; x < width; ++x) {
      const auto it = palette.find(std::string(row + x * perPixel, static_cast<std::size_t>(perPixel)));
      if (it == palette.end()) return std::nullopt;
      image.argb.push_back(it->second);
    }
  }
  return image;
}
