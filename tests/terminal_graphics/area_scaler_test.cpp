#include "frontend/terminal/graphics/area_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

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

}  // namespace
}  // namespace frontend::graphics
