/*
 * Checks the kitty graphics output by taking it apart again: escape sequences are cut out of the
 * string, their base64 payload is decoded, and libpng reads the resulting picture back. The PNG
 * step is tested by itself first, then uploading and placing, the alternation of two image ids,
 * the endings for an interrupted upload, and the final delete. The alternation test depends on
 * call order, since an encoder remembers between frames which id it used.
 */
#include "frontend/terminal/graphics/kitty_encoder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/terminal/graphics/png_encoder.h"
#include "test_pictures.h"

namespace frontend::graphics {
namespace {

using testing::DarkPage;
using testing::Light;

// A page of diagonal lines, every third pixel lit: its PNG is large enough
// to go in several chunks.
std::unique_ptr<pc::GraphicsPicture> DiagonalPage() {
  auto page = DarkPage();
  // Row y starts at y % 3, so row 0 lights 0, 3, 6 and row 1 lights 1, 4, 7. The chunk test below
  // relies on row 0 when it looks at pixels 1 and 3.
  for (uint32_t y = 0; y < 348; ++y)
    for (uint32_t x = y % 3; x < 720; x += 3) Light(*page, x, y);
  return page;
}

// Collects six bits per character and emits a byte whenever eight are there. For "iV", 34 and 21
// make 2197 with 12 bits held; shifting off 4 gives 137, or 0x89, the first byte of a PNG.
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
    // Padding carries no bits, and any left over at the end are dropped.
    if (v < 0) continue;
    bits = bits << 6 | static_cast<uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      // Bits already emitted stay above the new byte; the cast cuts them off.
      bytes += static_cast<char>(bits >> count);
    }
  }
  return bytes;
}

// The PNG read by libpng, a byte a pixel (0 or 255).
std::vector<uint8_t> ReadPng(const std::string& file, uint32_t& width, uint32_t& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
  EXPECT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size())) << image.message;
  // The output format must be chosen after the header is read and before PNG_IMAGE_SIZE, which
  // computes the buffer from it.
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
  // The diagonal ends at x = 694, so these two add the far end of the first row and the start of
  // the last.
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
  auto page = DiagonalPage();
  KittyEncoder encoder;
  std::string out;
  encoder.Encode(*page, CellBox{5, 2, 89, 33}, out);

  std::vector<std::string> commands;
  // Base64 contains no escape character, so a payload cannot be mistaken for the start or end of a
  // command.
  for (std::size_t at = 0; (at = out.find("\x1b_G", at)) != std::string::npos;) {
    std::size_t end = out.find("\x1b\\", at);
    ASSERT_NE(end, std::string::npos);
    commands.push_back(out.substr(at + 3, end - at - 3));
    at = end + 2;
  }
  ASSERT_GE(commands.size(), 3u);
  EXPECT_EQ(commands.front().substr(0, 34), "a=t,f=100,t=d,q=2,i=7215,m=1;iVBOR");
  std::string payload;
  // The last command is the placement, so the chunks stop one short of it and the final chunk is
  // at size - 2.
  for (std::size_t i = 0; i + 1 < commands.size(); ++i) {
    const std::string& c = commands[i];
    std::size_t semicolon = c.find(';');
    bool last = i + 2 == commands.size();
    EXPECT_NE(c.substr(0, semicolon).find(last ? "m=0" : "m=1"), std::string::npos) << i;
    EXPECT_LE(c.size() - semicolon - 1, 4096u);
    // Joined before decoding, so the picture is checked as a whole across the chunk borders.
    payload += c.substr(semicolon + 1);
  }
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels = ReadPng(FromBase64(payload), width, height);
  EXPECT_EQ(width, 720u);
  EXPECT_EQ(pixels[1], 0);
  EXPECT_EQ(pixels[3], 255);

  EXPECT_EQ(commands.back(), "a=p,q=2,C=1,z=0,p=1,i=7215,c=89,r=33");
  std::size_t place = out.rfind("\x1b_G");
  // Cursor positions count from 1 while the box counts from 0: row 2, column 5 becomes 3;6. The
  // six characters just before the placement must be this move, as the image is placed at the
  // cursor.
  EXPECT_EQ(out.substr(place - 6, 6), "\x1b[3;6H");
}

// The last frame stays in view while the next one's chunks come: each frame
// goes under the image the terminal does not show, and the other is deleted
// once the new one is placed.
TEST(KittyEncoder, FramesTakeTurnsBetweenTwoImages) {
  auto page = DarkPage();
  KittyEncoder encoder;
  std::string first, second, third;
  encoder.Encode(*page, CellBox{0, 0, 80, 25}, first);
  encoder.Encode(*page, CellBox{0, 0, 80, 25}, second);
  encoder.Encode(*page, CellBox{0, 0, 80, 25}, third);
  EXPECT_EQ(first.find("a=d"), std::string::npos) << "nothing shown before the first";
  EXPECT_NE(second.find("a=t,f=100,t=d,q=2,i=7216,"), std::string::npos);
  EXPECT_LT(second.find("a=p,q=2,C=1,z=0,p=1,i=7216"), second.find("a=d,d=I,q=2,i=7215"));
  EXPECT_NE(third.find("a=t,f=100,t=d,q=2,i=7215,"), std::string::npos);
  EXPECT_NE(third.find("a=d,d=I,q=2,i=7216"), std::string::npos);
  // The third frame left 7215 in view, so by turns the next would take 7216 and delete 7215.
  // Forgetting starts again at 7215 with nothing to delete.
  encoder.Forget();
  std::string afterLeaving;
  encoder.Encode(*page, CellBox{0, 0, 80, 25}, afterLeaving);
  EXPECT_NE(afterLeaving.find("i=7215,"), std::string::npos);
  EXPECT_EQ(afterLeaving.find("a=d"), std::string::npos);
}

// Broken off in its upload, a frame ends its upload with an empty last
// chunk and deletes its own image; after the last chunk, the image alone.
TEST(KittyEncoder, AnUploadBrokenOffIsEndedAndItsImageDeleted) {
  auto page = DiagonalPage();
  KittyEncoder encoder;
  std::string out;
  FrameBreaks breaks;
  encoder.Encode(*page, CellBox{0, 0, 80, 25}, out, &breaks, 768);
  ASSERT_GE(breaks.at.size(), 3u);
  for (std::size_t i = 0; i < breaks.at.size(); ++i) {
    const FrameBreak& mark = breaks.at[i];
    // A break is an offset just past a command's terminator, so the ending can follow there
    // without landing inside a command.
    EXPECT_EQ(out.substr(mark.at - 2, 2), "\x1b\\") << "between commands";
    bool last = i + 1 == breaks.at.size();
    EXPECT_EQ(mark.ending, last ? "\x1b_Ga=d,d=I,q=2,i=7215\x1b\\"
                                : "\x1b_Gm=0,q=2;\x1b\\\x1b_Ga=d,d=I,q=2,i=7215\x1b\\")
        << i;
  }
}

TEST(KittyEncoder, DeletesBothImagesWithTheirData) {
  std::string out;
  AppendKittyDelete(out);
  EXPECT_EQ(out, "\x1b_Ga=d,d=I,q=2,i=7215\x1b\\\x1b_Ga=d,d=I,q=2,i=7216\x1b\\");
}

}  // namespace
}  // namespace frontend::graphics
