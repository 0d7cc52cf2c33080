/*
 * Lights single pixels in one-bit pages and reads a sixel string back into a register number per
 * pixel. Light, IsLit and FillChecker share one bit layout. DecodeSixel makes one pass with an
 * index that ReadNumber moves on, and reports malformed input through gtest expectations, which do
 * not stop it.
 */
#include "test_pictures.h"

#include <gtest/gtest.h>

namespace frontend::graphics::testing {

std::unique_ptr<pc::GraphicsPicture> DarkPage(uint16_t width, uint16_t height) {
  auto picture = std::make_unique<pc::GraphicsPicture>();
  picture->width = width;
  picture->height = height;
  return picture;
}

// Rows lie kMaxBytesPerRow apart whatever the picture's width, and the leftmost pixel is the top
// bit: x = 10 sets 0x20 in byte 1 of its row.
void Light(pc::GraphicsPicture& picture, uint32_t x, uint32_t y) {
  picture.bits[y * pc::GraphicsPicture::kMaxBytesPerRow + x / 8] |=
      static_cast<uint8_t>(0x80 >> (x % 8));
}

bool IsLit(const pc::GraphicsPicture& picture, uint32_t x, uint32_t y) {
  return picture.bits[y * pc::GraphicsPicture::kMaxBytesPerRow + x / 8] & (0x80 >> (x % 8));
}

void FillChecker(pc::GraphicsPicture& picture) {
  for (uint32_t y = 0; y < picture.height; ++y)
    for (uint32_t x = 0; x < picture.width; ++x)
      if ((x + y) % 2 == 0) Light(picture, x, y);
}

namespace {

// Leaves i on the first non-digit. Without a digit it returns 0 and i stays put, so an omitted
// parameter reads as 0.
uint32_t ReadNumber(const std::string& s, std::size_t& i) {
  uint32_t value = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9')
    value = value * 10 + static_cast<uint32_t>(s[i++] - '0');
  return value;
}

}  // namespace

DecodedSixel DecodeSixel(const std::string& s, UnpaintedPixels unpainted) {
  DecodedSixel image;
  EXPECT_EQ(s.substr(0, 2), "\x1bP");
  EXPECT_EQ(s.substr(s.size() - 2), "\x1b\\");
  std::size_t i = 2;
  ReadNumber(s, i);
  ++i;
  // P2 = 0 or 2: the whole image starts as register 0; 1: unpainted.
  int background = ReadNumber(s, i) == 1 || unpainted == UnpaintedPixels::kTransparent ? -1 : 0;
  i = s.find('q') + 1;
  EXPECT_EQ(s[i], '"');
  ++i;
  ReadNumber(s, i), ++i, ReadNumber(s, i), ++i;
  image.width = ReadNumber(s, i), ++i;
  image.height = ReadNumber(s, i);
  image.pixels.assign(std::size_t{image.width} * image.height, background);
  int colour = 0;
  uint32_t x = 0, band = 0;
  std::size_t end = s.size() - 2;
  while (i < end) {
    char c = s[i];
    if (c == '#') {
      ++i;
      colour = static_cast<int>(ReadNumber(s, i));
      // A bare number only selects the register; a semicolon means its definition follows. Equal
      // components are expected because the palette keeps one percentage per register.
      if (s[i] == ';') {
        ++i;
        EXPECT_EQ(ReadNumber(s, i), 2u);
        ++i;
        int r = static_cast<int>(ReadNumber(s, i));
        ++i;
        EXPECT_EQ(static_cast<int>(ReadNumber(s, i)), r);
        ++i;
        EXPECT_EQ(static_cast<int>(ReadNumber(s, i)), r);
        image.palette[static_cast<std::size_t>(colour)] = r;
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
      // Bit 0 is the top row of the band: 'A' - '?' is 2, which paints row band * 6 + 1 only.
      // Clear bits leave earlier colours standing.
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

}  // namespace frontend::graphics::testing
