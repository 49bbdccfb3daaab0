#pragma once
// A PNG file read back by libpng, as any viewer reads it: its size and
// pixels, or libpng's reason when it is no PNG it can decode.
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct DecodedPng {
  bool ok = false;
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // row after row, three bytes a pixel
  std::string error;
};

inline DecodedPng DecodePng(const std::filesystem::path& file) {
  DecodedPng out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) {
    out.error = image.message;
    return out;
  }
  image.format = PNG_FORMAT_RGB;
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
    out.error = image.message;
    png_image_free(&image);
    return out;
  }
  out.ok = true;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  return out;
}
