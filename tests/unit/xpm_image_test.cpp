// The icon's XPM lines decoded into pixels, as a backend without a reader
// of its own shows them.
#include "platform/vcl/xpm_image.h"

#include <gtest/gtest.h>

#include "tessarin.xpm"

namespace {

TEST(XpmImage, TheProgramsIconIsThirtyTwoPixelsSquareWithATransparentEdge) {
  const auto icon = DecodeXpm(tessarin_xpm);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, 32);
  EXPECT_EQ(icon->height, 32);
  ASSERT_EQ(icon->argb.size(), 32u * 32u);
  EXPECT_EQ(icon->argb[0] >> 24, 0u) << "\"None\" is transparent";
  EXPECT_EQ(icon->argb[1 * 32 + 2], 0xFF000080u) << "the frame's navy";
  EXPECT_EQ(icon->argb[2 * 32 + 2], 0xFF00FFFFu) << "then cyan";
}

TEST(XpmImage, LinesThatAreNoPictureGiveNone) {
  const char* const noHeader[] = {"a picture", nullptr};
  const char* const unknownColour[] = {"2 1 1 1", "a c #00ff00", "ab"};
  const char* const shortRow[] = {"3 1 1 1", "a c None", "aa"};
  const char* const twoPerPixel[] = {"2 1 2 2", "aa c #010203", "bb c None", "aabb"};
  const char* const colourNotHex[] = {"1 1 1 1", "a c #00fg00", "a"};
  EXPECT_FALSE(DecodeXpm(noHeader));
  EXPECT_FALSE(DecodeXpm(unknownColour));
  EXPECT_FALSE(DecodeXpm(colourNotHex));
  EXPECT_FALSE(DecodeXpm(shortRow));
  const auto two = DecodeXpm(twoPerPixel);
  ASSERT_TRUE(two);
  EXPECT_EQ(two->argb, (std::vector<std::uint32_t>{0xFF010203u, 0u}));
}

}  // namespace
