#include "frontend/terminal/graphics/sixel_encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "test_pictures.h"

namespace frontend::graphics {
namespace {

using testing::DecodedSixel;
using testing::DecodeSixel;

TEST(SixelEncoder, PaintsEveryPixelWithItsLevel) {
  std::mt19937 random(7);
  for (auto [w, h] : {std::pair{1u, 1u}, {13u, 6u}, {40u, 17u}, {886u, 664u}}) {
    std::vector<uint8_t> levels(std::size_t{w} * h);
    for (std::size_t i = 0; i < levels.size(); ++i)
      // Long runs and noise, so both the repeats and the single sixels show.
      levels[i] = (i / 37) % 3 == 0 ? 0 : static_cast<uint8_t>(random() % 8);
    SixelEncoder encoder;
    std::string out;
    encoder.Encode(levels.data(), w, h, 8, out);
    DecodedSixel image = DecodeSixel(out);
    ASSERT_EQ(image.width, w);
    ASSERT_EQ(image.height, h);
    for (std::size_t i = 0; i < levels.size(); ++i) ASSERT_EQ(image.pixels[i], levels[i]) << i;
  }
}

TEST(SixelEncoder, TheLevelsAreGreysFromBlackToWhite) {
  std::vector<uint8_t> levels = {0, 4, 7};
  SixelEncoder encoder;
  std::string out;
  encoder.Encode(levels.data(), 3, 1, 8, out);
  DecodedSixel image = DecodeSixel(out);
  EXPECT_EQ(image.palette[0], 0);
  EXPECT_EQ(image.palette[4], 57);
  EXPECT_EQ(image.palette[7], 100);
}

// A terminal that leaves unpainted pixels transparent over its own (white)
// background must still show level 0 as black: every pixel of every band is
// painted, the last band's short one included, and nothing below it.
TEST(SixelEncoder, PaintsLevelZeroToo) {
  for (uint32_t height : {12u, 13u, 17u}) {
    std::vector<uint8_t> levels(50 * height, 0);
    levels[7 * 50 + 3] = 2;
    levels[(height - 1) * 50 + 49] = 3;
    SixelEncoder encoder;
    std::string out;
    encoder.Encode(levels.data(), 50, height, 4, out);
    DecodedSixel image = DecodeSixel(out, testing::UnpaintedPixels::kTransparent);
    ASSERT_EQ(image.height, height);  // and the decoder sees no sixel below the last row
    for (std::size_t i = 0; i < levels.size(); ++i) ASSERT_EQ(image.pixels[i], levels[i]) << i;
  }
}

TEST(SixelEncoder, RunsAreRepeated) {
  std::vector<uint8_t> levels(720 * 6, 3);
  SixelEncoder encoder;
  std::string out;
  encoder.Encode(levels.data(), 720, 6, 8, out);
  EXPECT_NE(out.find("#3!720~"), std::string::npos);
  EXPECT_LT(out.size(), 200u);
}

}  // namespace
}  // namespace frontend::graphics
