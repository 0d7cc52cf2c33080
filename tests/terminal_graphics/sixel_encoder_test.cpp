#include "frontend/terminal/graphics/sixel_encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "reference_sixel_encoder.h"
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

TEST(SixelEncoder, WritesWhatTheReferenceWrites) {
  std::mt19937 random(18);
  struct Case {
    uint32_t width, height;
    uint8_t levelCount;
  };
  // Widths about the encoder's words of 64 columns, heights about its bands.
  // clang-format off
  std::vector<Case> cases = {
      {1144, 858, 4}, {409, 306, 4}, {1, 1, 2}, {7, 5, 4}, {300, 13, 1}, {200, 60, 17},
      {90, 31, 255}, {63, 7, 4}, {64, 6, 4}, {65, 12, 4}, {128, 18, 4}, {129, 1, 4},
  };
  // clang-format on
  for (int i = 0; i < 30; ++i)
    cases.push_back({static_cast<uint32_t>(1 + random() % 700),
                     static_cast<uint32_t>(1 + random() % 100),
                     static_cast<uint8_t>(random() % 2 ? 4 : 1 + random() % 40)});
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.width << "x" << c.height << ", " << int{c.levelCount} << " levels");
    // Runs of every length, noise, and levels past the last (drawn as the last).
    std::vector<uint8_t> levels(std::size_t{c.width} * c.height);
    for (std::size_t i = 0; i < levels.size();) {
      auto level = static_cast<uint8_t>(random() % (c.levelCount + 2u));
      std::size_t run = random() % 3 == 0 ? 1 : random() % 200;
      for (; run > 0 && i < levels.size(); --run) levels[i++] = level;
    }
    // One encoder for every frame, as the page uses it; each frame after text.
    SixelEncoder encoder;
    testing::ReferenceSixelEncoder reference;
    for (int frame = 0; frame < 2; ++frame) {
      std::string out = "text", expected = "text";
      encoder.Encode(levels.data(), c.width, c.height, c.levelCount, out);
      reference.Encode(levels.data(), c.width, c.height, c.levelCount, expected);
      ASSERT_EQ(out, expected);
      std::reverse(levels.begin(), levels.end());
    }
  }
}

}  // namespace
}  // namespace frontend::graphics
