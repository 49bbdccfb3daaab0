#include "platform/image/picture.h"

#include <algorithm>

namespace image {

Picture Scaled(const Picture& picture, std::int32_t maxWidth) {
  if (!picture.Taken() || picture.width <= maxWidth || maxWidth <= 0) return picture;
  Picture small;
  small.width = maxWidth;
  small.height = std::max<std::int32_t>(1, static_cast<std::int32_t>(
                                               static_cast<std::int64_t>(picture.height) * maxWidth / picture.width));
  small.pixels.resize(static_cast<std::size_t>(small.width) * static_cast<std::size_t>(small.height));
  for (std::int32_t y = 0; y < small.height; ++y) {
    const std::int32_t y0 = static_cast<std::int32_t>(static_cast<std::int64_t>(y) * picture.height / small.height);
    const std::int32_t y1 = std::max(y0 + 1, static_cast<std::int32_t>(static_cast<std::int64_t>(y + 1) *
                                                                         picture.height / small.height));
    for (std::int32_t x = 0; x < small.width; ++x) {
      const std::int32_t x0 = static_cast<std::int32_t>(static_cast<std::int64_t>(x) * picture.width / small.width);
      const std::int32_t x1 = std::max(x0 + 1, static_cast<std::int32_t>(static_cast<std::int64_t>(x + 1) *
                                                                           picture.width / small.width));
      std::uint64_t r = 0, g = 0, b = 0, n = 0;
      for (std::int32_t sy = y0; sy < y1; ++sy) {
        const std::uint32_t* row = &picture.pixels[static_cast<std::size_t>(sy) * picture.width];
        for (std::int32_t sx = x0; sx < x1; ++sx) {
          r += (row[sx] >> 16) & 0xff;
          g += (row[sx] >> 8) & 0xff;
          b += row[sx] & 0xff;
          ++n;
        }
      }
      small.pixels[static_cast<std::size_t>(y) * small.width + x] =
          static_cast<std::uint32_t>((r / n) << 16 | (g / n) << 8 | (b / n));
    }
  }
  return small;
}

}  // namespace image
