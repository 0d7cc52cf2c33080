#include "frontend/terminal/graphics/kitty_encoder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "frontend/terminal/graphics/png_encoder.h"
#include "test_pictures.h"

namespace frontend::graphics {
namespace {

using testing::DarkPage;
using testing::Light;

std::string FromBase64(const std::string& text) {
  std::string bytes;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    int v = c >= 'A' && c <= 'Z'   ? c - 'A'
            : c >= 'a' && c <= 'z' ? c - 'a' + 26
            : c >= '0' && c <= '9' ? c - '0' + 52
            : c == '+'             ? 62
            : c == '/'             ? 63
                                   : -1;
    if (v < 0) continue;
    bits = bits << 6 | static_cast<uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes += static_cast<char>(bits >> count);
    }
  }
  return bytes;
}

// The PNG read by libpng, a byte a pixel (0 or 255).
std::vector<uint8_t> ReadPng(const std::string& file, uint32_t& width, uint32_t& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size())) << image.message;
  image.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) << image.message;
  width = image.width;
  height = image.height;
  return pixels;
}

TEST(PngEncoder, AReaderSeesThePageBitForBit) {
  auto page = DarkPage();
  for (uint32_t i = 0; i < 348; ++i) Light(*page, i * 2, i);
  Light(*page, 719, 0);
  Light(*page, 0, 347);
  std::string file;
  EncodePng(*page, file);
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels = ReadPng(file, width, height);
  ASSERT_EQ(width, 720u);
  ASSERT_EQ(height, 348u);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      ASSERT_EQ(pixels[y * width + x], testing::IsLit(*page, x, y) ? 255 : 0) << x << "," << y;
}

TEST(KittyEncoder, UploadsInChunksThenPlacesOverTheCells) {
  auto page = DarkPage();
  for (uint32_t y = 0; y < 348; ++y)
    for (uint32_t x = y % 3; x < 720; x += 3) Light(*page, x, y);
  KittyEncoder encoder;
  std::string out;
  encoder.Encode(*page, CellBox{5, 2, 89, 33}, out);

  std::vector<std::string> commands;
  for (std::size_t at = 0; (at = out.find("\x1b_G", at)) != std::string::npos;) {
    std::size_t end = out.find("\x1b\\", at);
    ASSERT_NE(end, std::string::npos);
    commands.push_back(out.substr(at + 3, end - at - 3));
    at = end + 2;
  }
  ASSERT_GE(commands.size(), 3u);
  EXPECT_EQ(commands.front().substr(0, 34), "a=t,f=100,t=d,q=2,i=7215,m=1;iVBOR");
  std::string payload;
  for (std::size_t i = 0; i + 1 < commands.size(); ++i) {
    const std::string& c = commands[i];
    std::size_t semicolon = c.find(';');
    bool last = i + 2 == commands.size();
    EXPECT_NE(c.substr(0, semicolon).find(last ? "m=0" : "m=1"), std::string::npos) << i;
    EXPECT_LE(c.size() - semicolon - 1, 4096u);
    payload += c.substr(semicolon + 1);
  }
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels = ReadPng(FromBase64(payload), width, height);
  EXPECT_EQ(width, 720u);
  EXPECT_EQ(pixels[1], 0);
  EXPECT_EQ(pixels[3], 255);

  EXPECT_EQ(commands.back(), "a=p,q=2,C=1,z=0,p=1,i=7215,c=89,r=33");
  std::size_t place = out.rfind("\x1b_G");
  EXPECT_EQ(out.substr(place - 6, 6), "\x1b[3;6H");
}

TEST(KittyEncoder, DeletesTheImageWithItsData) {
  std::string out;
  AppendKittyDelete(out);
  EXPECT_EQ(out, "\x1b_Ga=d,d=I,q=2,i=7215\x1b\\");
}

}  // namespace
}  // namespace frontend::graphics
