// make-samples SAMPLES_DIR FIXTURES_DIR: writes the project's sample GIFs and
// the test fixtures with the project's own encoder. The output is the same on
// every run, so the committed files change only when this program does.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "gifenc/gifenc.h"

using gifenc::Bytes;
using gifenc::ColourTable;
using gifenc::GifWriter;
using gifenc::Image;

namespace {

// An empty byte list also counts as a success, since fwrite then returns 0 and that equals the
// size. The target directory must already exist, because fopen does not create one.
bool WriteFile(const std::string& path, const Bytes& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    std::perror(path.c_str());
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose stands before && so that the file is closed even after a short write. Its result counts
  // too, since buffered bytes may only reach the disk at that point.
  ok = std::fclose(file) == 0 && ok;
  if (!ok) std::perror(path.c_str());
  std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
  return ok;
}

// An even ramp from black to white. It takes at least 2 entries, because the step divides by
// entries - 1; Greys(4) gives 0, 85, 170, 255.
ColourTable Greys(int entries) {
  ColourTable table;
  for (int i = 0; i < entries; ++i) {
    auto v = static_cast<uint8_t>(i * 255 / (entries - 1));
    table.push_back({v, v, v});
  }
  return table;
}

// 6 reds x 7 greens x 6 blues, then four greys: 256 colours.
constexpr int kReds = 6, kGreens = 7, kBlues = 6;
// Blue varies fastest and red slowest, so a colour sits at r * 42 + g * 6 + b. CubeIndex relies on
// this order, so change the two together.
ColourTable Cube() {
  ColourTable table;
  for (int r = 0; r < kReds; ++r)
    for (int g = 0; g < kGreens; ++g)
      for (int b = 0; b < kBlues; ++b)
        table.push_back({static_cast<uint8_t>(r * 255 / (kReds - 1)),
                         static_cast<uint8_t>(g * 255 / (kGreens - 1)),
                         static_cast<uint8_t>(b * 255 / (kBlues - 1))});
  // These take places 252 to 255, after the cube. CubeIndex does not produce them: its highest
  // result is 5 * 42 + 6 * 6 + 5 = 251.
  for (int v : {64, 96, 160, 192})
    table.push_back({static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v)});
  return table;
}

// A 0..1 value to one of `levels` steps, with a 4x4 ordered dither.
int Dither(double value, int levels, int x, int y) {
  static constexpr int kBayer[4][4] = {
      {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // The matrix adds between 0.03 and 0.97 before the cast cuts off the fraction, so the fraction
  // decides how many cells of the 4x4 tile round up. A value of 0.5 with 64 levels scales to 31.5:
  // half the cells give 31, the other half 32.
  double scaled = std::clamp(value, 0.0, 1.0) * (levels - 1) + (kBayer[y & 3][x & 3] + 0.5) / 16;
  return std::min(levels - 1, static_cast<int>(scaled));
}

struct Colour {
  double r, g, b;
};

// Film grain: a repeatable noise of -0.5 to 0.5 for each pixel and channel.
double Grain(int x, int y, int channel) {
  // Unsigned arithmetic wraps, so the hash depends on nothing but its three arguments and gives
  // the same grain on every run.
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
               static_cast<uint32_t>(channel) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return (h & 0xFFFF) / 65535.0 - 0.5;
}

// The cube's colour for a pixel, with grain in place of a regular dither, whose
// pattern would beat against the viewer's halftone.
int Step(double value, int levels, double grain) {
  // Grain shifts a value by at most half a step, so 0.5 with 6 levels (2.5) lands on 2 or 3. The
  // clamp is needed at the ends: 1.0 with grain 0.5 rounds 5.5 up to 6, which is no level of the
  // cube.
  return std::clamp(static_cast<int>(std::lround(value * (levels - 1) + grain)), 0, levels - 1);
}

// Each channel has its own grain, so the three don't all step up at the same pixels.
uint8_t CubeIndex(Colour c, int x, int y) {
  return static_cast<uint8_t>(Step(c.r, kReds, Grain(x, y, 0)) * kGreens * kBlues +
                              Step(c.g, kGreens, Grain(x, y, 1)) * kBlues +
                              Step(c.b, kBlues, Grain(x, y, 2)));
}

// Calls pixel once for each position, left to right and then top to bottom. Noise depends on that
// order, as its callback carries state from one call to the next.
Bytes Paint(int width, int height, const std::function<uint8_t(int, int)>& pixel) {
  Bytes pixels;
  pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(pixel(x, y));
  return pixels;
}

Colour Mix(Colour a, Colour b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A sunset over hills and a lake.
Colour Landscape(double x, double y) {
  const double horizon = 0.62;
  // The three waves add up to at most 0.095, which keeps the ridge between 0.405 and 0.595 and so
  // always above the horizon at 0.62.
  double ridge = 0.50 + 0.05 * std::sin(x * 7.0 + 1.0) + 0.03 * std::sin(x * 19.0) +
                 0.015 * std::sin(x * 47.0 + 2.0);
  Colour sky = Mix({0.10, 0.12, 0.40}, {1.00, 0.62, 0.30}, std::pow(y / horizon, 1.6));
  double sunDistance = std::hypot(x - 0.70, (y - 0.42) * 1.2);
  // Full sun colour up to a distance of 0.06, then a fade that reaches pure sky at 0.16, the same
  // limit as in the test below, so the glow has no visible edge.
  Colour sun = Mix({1.0, 0.95, 0.75}, sky, (sunDistance - 0.06) / 0.10);
  if (y < horizon) {
    // Hills are tested before the sun, so they hide the part of it that dips behind them.
    if (y > ridge) return Mix({0.25, 0.18, 0.30}, {0.10, 0.08, 0.14}, (y - ridge) / 0.12);
    return sunDistance < 0.16 ? sun : sky;
  }
  double depth = (y - horizon) / (1.0 - horizon);
  double mirrored = horizon - (y - horizon) * 0.8 + 0.004 * std::sin(y * 300.0 + x * 20.0);
  // The upper limit just below the horizon makes the inner call take the sky and hills branch.
  // Without it, a ripple near the shore could push the point back into the lake and recurse again.
  Colour reflection = Landscape(x, std::clamp(mirrored, 0.0, horizon - 0.001));
  return Mix(Mix(reflection, {0.05, 0.10, 0.25}, 0.35), {0.02, 0.05, 0.10}, depth * 0.8);
}

Bytes PhotoPixels(int width, int height) {
  return Paint(width, height, [&](int x, int y) {
    return CubeIndex(Landscape(double(x) / width, double(y) / height), x, y);
  });
}

GifWriter Screen(std::string_view signature, int width, int height, const ColourTable& global) {
  GifWriter gif;
  gif.Header(signature).Screen(static_cast<uint16_t>(width), static_cast<uint16_t>(height), global);
  return gif;
}

Image Whole(int width, int height, Bytes pixels) {
  Image image;
  image.width = static_cast<uint16_t>(width);
  image.height = static_cast<uint16_t>(height);
  image.pixels = std::move(pixels);
  return image;
}

// A graphic control block: no transparency, no delay.
const std::vector<Bytes> kGraphicControl = {{0x00, 0x00, 0x00, 0x00}};

Bytes Ramp() {
  // 320 columns share 256 greys, so x * 255 / 319 skips no shade and gives some of them two
  // columns; the last column is exactly 255.
  Image image = Whole(320, 100, Paint(320, 100, [](int x, int) { return uint8_t(x * 255 / 319); }));
  GifWriter gif = Screen("GIF87a", 320, 100, Greys(256));
  return gif.WriteImage(image).Trailer().bytes();
}

Bytes Photo() {
  GifWriter gif = Screen("GIF89a", 640, 480, Cube());
  gif.Comment("A sunset over hills and a lake, drawn by make-samples.");
  return gif.WriteImage(Whole(640, 480, PhotoPixels(640, 480))).Trailer().bytes();
}

Bytes Interlaced() {
  Image image = Whole(400, 300, Paint(400, 300, [](int x, int y) {
                        double r = std::hypot(x - 200.0, y - 150.0);
                        double a = std::atan2(y - 150.0, x - 200.0);
                        // The two waves swing by at most 0.35 and 0.15 around 0.5, so v stays
                        // within 0 to 1.
                        double v = 0.5 + 0.35 * std::cos(r / 9.0) * std::exp(-r / 260.0) +
                                   0.15 * std::cos(a * 12.0);
                        return uint8_t(Dither(v, 64, x, y));
                      }));
  image.interlaced = true;
  GifWriter gif = Screen("GIF89a", 400, 300, Greys(64));
  return gif.WriteImage(image).Trailer().bytes();
}

Bytes TwoImages() {
  ColourTable sixteen;
  // Bit 8 overrides bit 1 in red, while bit 2 overrides bit 8 in green: 1 is (170, 0, 0), 8 is
  // (255, 85, 0) and 10 is (255, 170, 0).
  for (int i = 0; i < 16; ++i)
    sixteen.push_back({uint8_t(i & 8   ? 255
                               : i & 1 ? 170
                                       : 0),
                       uint8_t(i & 2   ? 170
                               : i & 8 ? 85
                                       : 0),
                       uint8_t(i & 4 ? 170 : 0)});
  GifWriter gif = Screen("GIF89a", 320, 240, sixteen);
  // An application extension opens with a block of exactly 11 bytes, 8 of identifier and 3 of
  // authentication code; its data follows.
  gif.Extension(0xFF,
                {Bytes{'V', 'E', 'D', 'I', 'G', 'R', 'A', '1', '0', '0', '1'}, Bytes{1, 0, 0}});
  // Longer than the 255 bytes one sub-block can hold, so the comment has to span two.
  gif.Comment(std::string(300, '*') + " two images, the second with its own colour table");
  // A graphic control block applies to the image that follows it, so each image gets its own.
  gif.Extension(0xF9, kGraphicControl);
  gif.WriteImage(Whole(
      160, 120, Paint(160, 120, [](int x, int y) { return uint8_t(((x / 20) + (y / 20)) % 16); })));
  Image second = Whole(200, 150, PhotoPixels(200, 150));
  second.left = 60;
  second.top = 45;
  // PhotoPixels yields indices up to 251, far beyond the 16 global colours, so this image needs
  // the cube as its own table.
  second.localTable = Cube();
  gif.Extension(0xF9, kGraphicControl);
  return gif.WriteImage(second).Trailer().bytes();
}

Bytes Big() {
  Image image = Whole(800, 600, Paint(800, 600, [](int x, int y) {
                        double v = 0.5 + 0.25 * std::sin(x / 60.0) * std::cos(y / 45.0) +
                                   0.25 * std::sin(std::hypot(x - 400.0, y - 300.0) / 30.0);
                        // A white bar 4 pixels wide down the left edge of every other 100-pixel
                        // square.
                        if ((x / 100 + y / 100) % 2 == 0 && x % 100 < 4) v = 1.0;
                        return uint8_t(Dither(v, 32, x, y));
                      }));
  GifWriter gif = Screen("GIF89a", 800, 600, Greys(32));
  return gif.WriteImage(image).Trailer().bytes();
}

// Half the image, then a code beyond the table: the file is damaged there.
Bytes Damaged() {
  // minCodeSize 8 matches the 256-colour table and must be the same for Compress, CodeWriter and
  // the byte written ahead of the data.
  const int width = 320, height = 200, minCodeSize = 8;
  Bytes pixels = PhotoPixels(width, height);
  gifenc::Codes codes = gifenc::Compress(pixels, minCodeSize);
  gifenc::CodeWriter writer(minCodeSize);
  for (std::size_t i = 0; i < codes.size() / 2; ++i) writer.Put(codes[i]);
  writer.Put(static_cast<uint16_t>(writer.NextCode() + 5));
  writer.Put(writer.EndCode());
  GifWriter gif = Screen("GIF89a", width, height, Cube());
  // WriteImage would compress sound pixels, so the image is put together by hand in the order GIF
  // requires: descriptor, minimum code size, sub-blocks.
  gif.ImageDescriptor(Whole(width, height, {})).Byte(minCodeSize);
  return gif.Raw(gifenc::SubBlocks(writer.Finish())).Trailer().bytes();
}

// The lambda holds the seed by reference, so it advances with each pixel, and equal seeds give
// equal images. The result comes from bits 16 and up, because the low bits of such a generator
// repeat after short cycles.
Bytes Noise(int width, int height, int colours, uint32_t seed) {
  return Paint(width, height, [&](int, int) {
    seed = seed * 1103515245u + 12345u;
    return uint8_t((seed >> 16) % static_cast<uint32_t>(colours));
  });
}

// Fixtures: small real files, each with one trait the decoder must meet.
Bytes Tiny87a() {
  GifWriter gif = Screen("GIF87a", 1, 1, {{0, 0, 0}, {255, 255, 255}});
  return gif.WriteImage(Whole(1, 1, {1})).Trailer().bytes();
}

Bytes NoGlobalTable() {
  Image image = Whole(17, 4, Paint(17, 4, [](int x, int) { return uint8_t(x); }));
  // Indices run from 0 to 16, which takes 5 bits, and there is no colour table here to imply that
  // size.
  image.minCodeSize = 5;
  GifWriter gif;
  gif.Header("GIF89a").Screen(17, 4);
  return gif.WriteImage(image).Trailer().bytes();
}

Bytes FullTableWithoutClear() {
  Image image = Whole(128, 128, Noise(128, 128, 4, 7));
  image.compress.clearWhenFull = false;
  GifWriter gif = Screen("GIF89a", 128, 128, Greys(4));
  return gif.WriteImage(image).Trailer().bytes();
}

// 25600 noisy pixels in 16 colours repeat so little that the LZW table reaches its limit of 4096
// codes. clearWhenFull keeps its default here, unlike in FullTableWithoutClear.
Bytes FullTableWithClear() {
  GifWriter gif = Screen("GIF89a", 160, 160, Greys(16));
  return gif.WriteImage(Whole(160, 160, Noise(160, 160, 16, 11))).Trailer().bytes();
}

Bytes Extensions() {
  GifWriter gif = Screen("GIF89a", 8, 8, Greys(4));
  // Lone zero bytes stand between blocks here, after the extensions and before the trailer.
  gif.Byte(0x00);
  // 600 bytes make sub-blocks of 255, 255 and 90. The 255-byte block below is the longest a length
  // byte can describe.
  gif.Comment(std::string(600, 'c'));
  gif.Extension(0xFF, {Bytes{'V', 'E', 'D', 'I', 'G', 'R', 'A', '1', '0', '0', '1'}, Bytes(40, 1),
                       Bytes(255, 2)});
  gif.Byte(0x00).Byte(0x00);
  gif.WriteImage(Whole(8, 8, Paint(8, 8, [](int x, int y) { return uint8_t((x + y) % 4); })));
  gif.Byte(0x00);
  return gif.Trailer().bytes();
}

// Each row is filled with its own number, so a row put in the wrong place shows. Greys(16) limits
// height to 16. With 3 rows the second interlace pass, which starts at row 4, is empty; with 10
// every pass has rows.
Bytes InterlacedRows(int height) {
  Image image = Whole(16, height, Paint(16, height, [](int, int y) { return uint8_t(y); }));
  image.interlaced = true;
  GifWriter gif = Screen("GIF89a", 16, static_cast<uint16_t>(height), Greys(16));
  return gif.WriteImage(image).Trailer().bytes();
}

Bytes SmallSubBlocks() {
  Image image = Whole(64, 48, PhotoPixels(64, 48));
  image.blockSize = 1;
  GifWriter gif = Screen("GIF89a", 64, 48, Cube());
  return gif.WriteImage(image).Trailer().bytes();
}

Bytes WithoutTrailer() {
  GifWriter gif = Screen("GIF89a", 8, 8, Greys(2));
  // bytes() is taken straight after the image, with no Trailer() call, so the data just ends.
  return gif.WriteImage(Whole(8, 8, Bytes(64, 1))).bytes();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make-samples SAMPLES_DIR FIXTURES_DIR\n");
    return 2;
  }
  const std::string samples = argv[1], fixtures = argv[2];
  // Every file is built in memory before the first is written.
  const std::pair<std::string, Bytes> files[] = {
      {samples + "/RAMP.GIF", Ramp()},
      {samples + "/PHOTO.GIF", Photo()},
      {samples + "/INTERLAC.GIF", Interlaced()},
      {samples + "/TWOIMAGE.GIF", TwoImages()},
      {samples + "/BIG.GIF", Big()},
      {samples + "/DAMAGED.GIF", Damaged()},
      {fixtures + "/tiny-87a.gif", Tiny87a()},
      {fixtures + "/no-global-table.gif", NoGlobalTable()},
      {fixtures + "/full-table-without-clear.gif", FullTableWithoutClear()},
      {fixtures + "/full-table-with-clear.gif", FullTableWithClear()},
      {fixtures + "/extensions.gif", Extensions()},
      {fixtures + "/interlaced-10-rows.gif", InterlacedRows(10)},
      {fixtures + "/interlaced-3-rows.gif", InterlacedRows(3)},
      {fixtures + "/one-byte-sub-blocks.gif", SmallSubBlocks()},
      {fixtures + "/without-trailer.gif", WithoutTrailer()},
  };
  bool ok = true;
  // WriteFile stands before && so that one failure doesn't keep the remaining files from being
  // written.
  for (const auto& [path, bytes] : files) ok = WriteFile(path, bytes) && ok;
  return ok ? 0 : 1;
}
