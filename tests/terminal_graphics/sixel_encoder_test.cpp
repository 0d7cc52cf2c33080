#include "frontend/terminal/graphics/sixel_encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace pc::graphics {
namespace {

// A sixel image read back as a terminal would: register numbers per pixel
// (-1 where nothing was painted), and the palette's percentages.
struct DecodedSixel {
  uint32_t width = 0, height = 0;
  std::vector<int> pixels;
  std::vector<int> palette = std::vector<int>(256, -1);
};

uint32_t ReadNumber(const std::string& s, std::size_t& i) {
  uint32_t value = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') value = value * 10 + (s[i++] - '0');
  return value;
}

DecodedSixel Decode(const std::string& s) {
  DecodedSixel image;
  std::size_t i = s.find('q');
  EXPECT_EQ(s.substr(0, 2), "\x1bP");
  EXPECT_EQ(s.substr(s.size() - 2), "\x1b\\");
  ++i;
  EXPECT_EQ(s[i], '"');
  ++i;
  ReadNumber(s, i), ++i, ReadNumber(s, i), ++i;
  image.width = ReadNumber(s, i), ++i;
  image.height = ReadNumber(s, i);
  image.pixels.assign(std::size_t{image.width} * image.height, -1);
  int colour = 0;
  uint32_t x = 0, band = 0;
  std::size_t end = s.size() - 2;
  while (i < end) {
    char c = s[i];
    if (c == '#') {
      ++i;
      colour = static_cast<int>(ReadNumber(s, i));
      if (s[i] == ';') {
        ++i;
        EXPECT_EQ(ReadNumber(s, i), 2u);
        ++i;
        int r = static_cast<int>(ReadNumber(s, i));
        ++i;
        EXPECT_EQ(static_cast<int>(ReadNumber(s, i)), r);
        ++i;
        EXPECT_EQ(static_cast<int>(ReadNumber(s, i)), r);
        image.palette[colour] = r;
      }
      continue;
    }
    if (c == '$')
      x = 0, ++i;
    else if (c == '-')
      x = 0, ++band, ++i;
    else {
      uint32_t repeat = 1;
      if (c == '!') {
        ++i;
        repeat = ReadNumber(s, i);
        c = s[i];
      }
      EXPECT_GE(c, '?');
      EXPECT_LE(c, '~');
      for (uint32_t r = 0; r < repeat; ++r, ++x)
        for (uint32_t k = 0; k < 6; ++k)
          if ((c - '?') & (1 << k)) {
            uint32_t y = band * 6 + k;
            EXPECT_LT(x, image.width);
            EXPECT_LT(y, image.height);
            if (x < image.width && y < image.height) image.pixels[y * image.width + x] = colour;
          }
      ++i;
    }
  }
  return image;
}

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
    DecodedSixel image = Decode(out);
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
  DecodedSixel image = Decode(out);
  EXPECT_EQ(image.palette[0], 0);
  EXPECT_EQ(image.palette[4], 57);
  EXPECT_EQ(image.palette[7], 100);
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
