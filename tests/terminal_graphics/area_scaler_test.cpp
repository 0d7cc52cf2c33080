#include "frontend/terminal/graphics/area_scaler.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_pictures.h"

namespace pc::graphics {
namespace {

using testing::DarkPage;
using testing::FillChecker;
using testing::Light;

std::vector<uint8_t> ScaleWhole(const GraphicsPicture& picture, uint32_t width, uint32_t height,
                                uint8_t maxLevel) {
  AreaScaler scaler;
  scaler.Prepare(picture.width, picture.height, width, height, maxLevel);
  std::vector<uint8_t> levels(std::size_t{width} * height, 0xEE);
  scaler.Scale(picture, levels.data(), width, 0, 0);
  return levels;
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
  EXPECT_NEAR(static_cast<double>(total) / levels.size(), 127.5, 1.0);  // half the page is lit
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
}  // namespace pc::graphics
