#include "frontend/terminal/graphics/sixel_encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "test_pictures.h"

namespace pc::graphics {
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

TEST(SixelEncoder, LevelZeroIsTheBackground) {
  std::vector<uint8_t> levels(50 * 12, 0);
  levels[7 * 50 + 3] = 2;
  SixelEncoder encoder;
  std::string out;
  encoder.Encode(levels.data(), 50, 12, 4, out);
  EXPECT_EQ(out.substr(0, 6), "\x1bP9;0q") << "P2 = 0: the terminal paints the background";
  EXPECT_EQ(out.find("#0!"), std::string::npos) << "no pass for level 0";
  DecodedSixel image = DecodeSixel(out);
  for (std::size_t i = 0; i < levels.size(); ++i) ASSERT_EQ(image.pixels[i], levels[i]) << i;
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
}  // namespace pc::graphics
