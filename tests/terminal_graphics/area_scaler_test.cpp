#include "frontend/terminal/graphics/area_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "reference_area_scaler.h"
#include "test_pictures.h"

namespace frontend::graphics {
namespace {

using testing::DarkPage;
using testing::FillChecker;
using testing::Light;

std::vector<uint8_t> ScaleWhole(const pc::GraphicsPicture& picture, uint32_t width, uint32_t height,
                                uint8_t maxLevel) {
  AreaScaler scaler;
  scaler.Prepare(picture.width, picture.height, width, height, maxLevel);
  std::vector<uint8_t> levels(std::size_t{width} * height, 0xEE);
  scaler.Scale(picture, levels.data(), width, 0, 0);
  return levels;
}

// The area average of one target pixel, straight from its definition: target
// pixel (tx, ty) spans [tx x sw / w, (tx + 1) x sw / w) across and likewise
// down; counted in units of 1/(w x h) of a source pixel, the lit share is
// rounded to the nearest of maxLevel + 1 levels, halves up.
uint8_t ReferenceLevel(const pc::GraphicsPicture& page, uint32_t w, uint32_t h, uint8_t maxLevel,
                       uint32_t tx, uint32_t ty) {
  uint64_t sw = page.width, sh = page.height;
  uint64_t lit = 0;
  for (uint64_t y = 0; y < sh; ++y) {
    auto down = static_cast<uint64_t>(std::max<int64_t>(
        0, int64_t(std::min((ty + 1) * sh, (y + 1) * h)) - int64_t(std::max(ty * sh, y * h))));
    if (down == 0) continue;
    for (uint64_t x = 0; x < sw; ++x) {
      auto across = static_cast<uint64_t>(std::max<int64_t>(
          0, int64_t(std::min((tx + 1) * sw, (x + 1) * w)) - int64_t(std::max(tx * sw, x * w))));
      if (across != 0 && testing::IsLit(page, static_cast<uint32_t>(x), static_cast<uint32_t>(y)))
        lit += down * across;
    }
  }
  uint64_t full = sw * sh;
  return static_cast<uint8_t>((2 * lit * maxLevel + full) / (2 * full));
}

TEST(AreaScaler, EveryLevelIsTheRoundedAreaAverage) {
  std::mt19937 random(11);
  struct Case {
    uint16_t sourceWidth, sourceHeight;
    uint32_t width, height;
    uint8_t maxLevel;
  } cases[] = {
      {720, 348, 861, 645, 3},    // a sixel terminal of 100x35 cells
      {720, 348, 1427, 1071, 3},  // a larger one
      {720, 348, 640, 480, 3},    // smaller than the page
      {720, 348, 97, 41, 16},     // much smaller, many levels
      {37, 11, 200, 70, 255},     // an odd page, divided out
      {64, 30, 64, 30, 1},        // one to one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.sourceWidth << "x" << c.sourceHeight << " to " << c.width << "x" << c.height);
    auto page = DarkPage(c.sourceWidth, c.sourceHeight);
    // Noise, with dark and lit stretches, so that runs of both cross footprints.
    for (uint32_t y = 0; y < c.sourceHeight; ++y)
      for (uint32_t x = 0; x < c.sourceWidth; ++x)
        if ((x / 50 + y / 20) % 3 == 0 ? true : (x / 50 + y / 20) % 3 == 1 ? false : random() % 2)
          Light(*page, x, y);
    auto levels = ScaleWhole(*page, c.width, c.height, c.maxLevel);
    // Every pixel of the small cases; a sample of rows and columns of the large.
    uint32_t step = c.width * c.height > 100000 ? 7 : 1;
    for (uint32_t y = 0; y < c.height; y += step)
      for (uint32_t x = 0; x < c.width; x += step)
        ASSERT_EQ(levels[std::size_t{y} * c.width + x],
                  ReferenceLevel(*page, c.width, c.height, c.maxLevel, x, y))
            << x << "," << y;
  }
}

TEST(AreaScaler, AWholeScaleRepeatsEveryPixel) {
  auto page = DarkPage(8, 4);
  Light(*page, 1, 0);
  Light(*page, 7, 3);
  auto levels = ScaleWhole(*page, 16, 12, 7);
  for (uint32_t y = 0; y < 12; ++y)
    for (uint32_t x = 0; x < 16; ++x)
      EXPECT_EQ(levels[y * 16 + x], testing::IsLit(*page, x / 2, y / 3) ? 7 : 0) << x << "," << y;
}

TEST(AreaScaler, AScaleThatIsNotWholeGivesGreysNotDroppedRows) {
  // 348 rows onto 500: no row is lost, and rows that straddle two source
  // rows (one lit, one dark) come out grey.
  auto page = DarkPage(720, 348);
  for (uint32_t y = 0; y < 348; y += 2)
    for (uint32_t x = 0; x < 720; ++x) Light(*page, x, y);
  auto levels = ScaleWhole(*page, 720, 500, 255);
  int greys = 0;
  for (uint32_t y = 0; y < 500; ++y) {
    uint8_t level = levels[y * 720];
    if (level != 0 && level != 255) ++greys;
    for (uint32_t x = 1; x < 720; ++x) ASSERT_EQ(levels[y * 720 + x], level);
  }
  EXPECT_GT(greys, 100);
  uint64_t total = 0;
  for (uint8_t level : levels) total += level;
  EXPECT_NEAR(static_cast<double>(total) / static_cast<double>(levels.size()), 127.5,
              1.0);  // half the page is lit
}

TEST(AreaScaler, AThinLineKeepsItsShareWhenShrunk) {
  auto page = DarkPage();
  for (uint32_t x = 0; x < 720; ++x) Light(*page, x, 101);  // one row
  for (uint32_t y = 0; y < 348; ++y) Light(*page, 333, y);  // one column
  auto levels = ScaleWhole(*page, 144, 70, 255);            // 5x and about 5x smaller
  // Row 101 lies in target row 20 (rows 99.4 to 104.4); column 333 in column 66.
  for (uint32_t x = 0; x < 144; ++x) EXPECT_GE(levels[20 * 144 + x], 255 / 5 - 1) << x;
  for (uint32_t y = 0; y < 70; ++y) EXPECT_GE(levels[y * 144 + 66], 255 / 5 - 1) << y;
}

TEST(AreaScaler, AnEvenGreyShrinksToAnEvenGrey) {
  auto page = DarkPage();
  FillChecker(*page);
  for (auto [w, h] : {std::pair{360u, 174u}, {240u, 116u}, {133u, 100u}}) {
    auto levels = ScaleWhole(*page, w, h, 16);
    for (uint8_t level : levels) ASSERT_NEAR(level, 8, 1) << w << "x" << h;
  }
}

TEST(AreaScaler, WritesOnlyItsOwnRectangle) {
  auto page = DarkPage(16, 8);
  FillChecker(*page);
  AreaScaler scaler;
  scaler.Prepare(16, 8, 10, 5, 3);
  std::vector<uint8_t> canvas(20 * 9, 0xEE);
  scaler.Scale(*page, canvas.data(), 20, 4, 3);
  for (uint32_t y = 0; y < 9; ++y)
    for (uint32_t x = 0; x < 20; ++x) {
      bool inside = x >= 4 && x < 14 && y >= 3 && y < 8;
      if (inside)
        EXPECT_LE(canvas[y * 20 + x], 3);
      else
        EXPECT_EQ(canvas[y * 20 + x], 0xEE);
    }
}

// Pages the reference is compared on: noise; rows doubled as a zoomed image
// has them, with blank stretches; runs of equal rows of every length, some
// one pixel off the run before, their spare bits past the width set at
// random (they must not count); all lit.
enum class Kind { kNoise, kDoubled, kRuns, kLit };

uint32_t Below(std::mt19937& random, uint32_t bound) {
  return static_cast<uint32_t>(random() % bound);
}

std::unique_ptr<pc::GraphicsPicture> PageOf(Kind kind, uint16_t width, uint16_t height,
                                            std::mt19937& random) {
  auto page = DarkPage(width, height);
  constexpr uint32_t kRowBytes = pc::GraphicsPicture::kMaxBytesPerRow;
  uint8_t* bits = page->bits.data();
  for (uint32_t y = 0; y < height;) {
    uint8_t* row = bits + y * kRowBytes;
    uint32_t run = kind == Kind::kDoubled ? 2 : kind == Kind::kRuns ? 1 + Below(random, 20) : 1;
    if (kind == Kind::kRuns && y != 0 && Below(random, 2) == 0) {
      std::copy_n(row - kRowBytes, kRowBytes, row);
      uint32_t x = Below(random, width);
      row[x / 8] ^= static_cast<uint8_t>(0x80 >> (x % 8));
    } else {
      for (uint32_t i = 0; i < kRowBytes; ++i) row[i] = static_cast<uint8_t>(random());
    }
    if (kind == Kind::kDoubled && y % 90 < 30) std::fill_n(row, kRowBytes, 0);
    if (kind == Kind::kLit) std::fill_n(row, kRowBytes, 0xFF);
    for (uint32_t i = 1; i < run && y + i < height; ++i) {
      uint8_t* copy = row + i * kRowBytes;
      std::copy_n(row, kRowBytes, copy);
      if (kind == Kind::kRuns && width % 8 != 0)
        copy[width / 8] ^= static_cast<uint8_t>(0xFF >> (width % 8));
    }
    y += run;
  }
  return page;
}

TEST(AreaScaler, EqualsTheReferenceOnManySizes) {
  std::mt19937 random(18);
  struct Size {
    uint16_t sourceWidth, sourceHeight;
    uint32_t width, height;
  };
  // clang-format off
  std::vector<Size> sizes = {
      {720, 348, 1144, 858},   // sixel, 240x67 cells of 6x13
      {720, 348, 762, 546},    // 132x43
      {720, 348, 409, 306},    // 80x25
      {720, 348, 861, 645},    // 100x35 cells of 9x19
      {720, 348, 1429, 1072},  // 240x67 of 8x16
      {720, 348, 720, 348},    // one to one
      {720, 348, 1440, 1044},  // whole scales
      {720, 348, 160, 100},    // symbols, blocks
      {720, 348, 80, 50},
      {720, 348, 1, 1},
      {720, 348, 3000, 2},
      {720, 348, 2, 1500},
      {37, 11, 200, 70},
      {1, 1, 5, 3},
      {719, 347, 1000, 700},
      {13, 348, 900, 45},
  };
  // clang-format on
  for (int i = 0; i < 24; ++i)
    sizes.push_back({static_cast<uint16_t>(1 + Below(random, 720)),
                     static_cast<uint16_t>(1 + Below(random, 348)), 1 + Below(random, 1600),
                     1 + Below(random, 1200)});
  for (const Size& size : sizes) {
    for (uint8_t maxLevel : std::array<uint8_t, 6>{3, 1, 7, 15, 16, 255}) {
      // One scaler for every page of a size, as a scroll uses it.
      AreaScaler scaler;
      testing::ReferenceAreaScaler reference;
      scaler.Prepare(size.sourceWidth, size.sourceHeight, size.width, size.height, maxLevel);
      reference.Prepare(size.sourceWidth, size.sourceHeight, size.width, size.height, maxLevel);
      for (Kind kind : {Kind::kNoise, Kind::kDoubled, Kind::kRuns, Kind::kLit}) {
        SCOPED_TRACE(::testing::Message()
                     << size.sourceWidth << "x" << size.sourceHeight << " to " << size.width << "x"
                     << size.height << ", levels to " << int{maxLevel} << ", page kind "
                     << static_cast<int>(kind));
        auto page = PageOf(kind, size.sourceWidth, size.sourceHeight, random);
        // In a canvas with a margin, as the sixel page has it.
        uint32_t left = Below(random, 3), top = Below(random, 3);
        uint32_t stride = size.width + left + Below(random, 3);
        std::size_t canvas = std::size_t{stride} * (size.height + top + 1);
        std::vector<uint8_t> levels(canvas, 0xEE), expected(canvas, 0xEE);
        scaler.Scale(*page, levels.data(), stride, left, top);
        reference.Scale(*page, expected.data(), stride, left, top);
        ASSERT_EQ(levels, expected);
      }
      // The biggest sizes once, with the usual levels: the reference is slow.
      if (uint64_t{size.width} * size.height > 400000) break;
    }
  }
}

}  // namespace
}  // namespace frontend::graphics
