// The pictures of the screen: made smaller for the reports, each pixel the
// mean of those it stands for, and encoded as PNG that libpng reads back
// pixel for pixel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "file_bytes.h"
#include "platform/image/picture.h"
#include "platform/image/png.h"
#include "png_read.h"

namespace {

image::Picture Filled(std::int32_t width, std::int32_t height, std::uint32_t (*colour)(std::int32_t, std::int32_t)) {
  image::Picture picture;
  picture.width = width;
  picture.height = height;
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) picture.pixels.push_back(colour(x, y));
  }
  return picture;
}

TEST(Picture, ASmallerPictureKeepsItsProportionAndTakesTheMeanOfWhatEachPixelStandsFor) {
  // Columns of black and white: each pixel of the half-wide picture is grey.
  const auto stripes = Filled(640, 480, [](std::int32_t x, std::int32_t) -> std::uint32_t {
    return x % 2 ? 0xffffff : 0x000000;
  });
  const auto small = image::Scaled(stripes, 320);
  EXPECT_EQ(small.width, 320);
  EXPECT_EQ(small.height, 240);
  ASSERT_EQ(small.pixels.size(), 320u * 240u);
  for (const std::uint32_t p : small.pixels) ASSERT_EQ(p, 0x7f7f7fu);
  EXPECT_EQ(image::Scaled(stripes, 1280).width, 640) << "never made larger";
  image::Picture none;
  none.unavailable = "нет";
  EXPECT_FALSE(image::Scaled(none, 320).Taken());
}

TEST(Picture, PngIsReadBackByLibpngPixelForPixel) {
  const auto picture = Filled(37, 23, [](std::int32_t x, std::int32_t y) -> std::uint32_t {
    return static_cast<std::uint32_t>(x * 7) << 16 | static_cast<std::uint32_t>(y * 11) << 8 | 0x5a;
  });
  const std::string png = image::PngOf(picture);
  const auto file = std::filesystem::temp_directory_path() / ("tessarin-png-" + std::to_string(getpid()) + ".png");
  WriteBytes(file, png);
  const DecodedPng read = DecodePng(file);
  std::filesystem::remove(file);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.width, 37);
  EXPECT_EQ(read.height, 23);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const std::uint32_t p = picture.pixels[i];
    ASSERT_EQ(read.rgb[3 * i], p >> 16 & 0xff) << i;
    ASSERT_EQ(read.rgb[3 * i + 1], p >> 8 & 0xff) << i;
    ASSERT_EQ(read.rgb[3 * i + 2], p & 0xff) << i;
  }
}

TEST(Picture, NoPictureIsNoPngAndSaysWhy) {
  image::Picture none;
  none.unavailable = "снимок экрана на Wayland недоступен";
  try {
    image::PngOf(none);
    FAIL() << "encoded nothing";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Wayland"), std::string::npos) << e.what();
  }
}

}  // namespace
