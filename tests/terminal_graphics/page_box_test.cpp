#include "frontend/terminal/graphics/page_box.h"

#include <gtest/gtest.h>

namespace frontend::graphics {
namespace {

TEST(PageBox, FourByThreeAsLargeAsTheTerminalAllowsCentred) {
  struct Case {
    TerminalGeometry terminal;
    PixelBox page;
  } cases[] = {
      // xterm 100x35 of 9x19 cells: 900x665 pixels, the height limits.
      {{100, 35, 9, 19}, {7, 0, 886, 664}},
      // 80x25 of 9x18: 720x450, the height limits.
      {{80, 25, 9, 18}, {60, 0, 600, 450}},
      // A tall terminal: the width limits.
      {{80, 60, 9, 18}, {0, 270, 720, 540}},
  };
  for (const Case& c : cases) {
    PixelBox page = FitPage(c.terminal);
    EXPECT_EQ(page.left, c.page.left);
    EXPECT_EQ(page.top, c.page.top);
    EXPECT_EQ(page.width, c.page.width);
    EXPECT_EQ(page.height, c.page.height);
    EXPECT_LE(page.left + page.width, uint32_t{c.terminal.columns} * c.terminal.cellWidth);
    EXPECT_LE(page.top + page.height, uint32_t{c.terminal.rows} * c.terminal.cellHeight);
  }
}

// The sixel image keeps off the last row, and within the largest image the
// terminal shows (xterm's maxGraphicSize, 1000x1000 by default): as large as
// that allows, margins and all, still 4:3 and centred.
TEST(PageBox, TheSixelImageFitsWithinTheLargestTheTerminalShows) {
  struct Case {
    const char* terminal;
    TerminalGeometry geometry;
    uint32_t width;  // of the page
  } cases[] = {
      {"xterm 100x35, no limit known", {100, 35, 9, 19}, 861},
      {"xterm 100x35, a limit beyond the box", {100, 35, 9, 19, 1000, 1000}, 861},
      {"a maximised xterm", {200, 60, 9, 19, 1000, 1000}, 993},
      {"a wide limit: the height limits", {200, 60, 9, 19, 4000, 600}, 0},
      {"xterm 240x67 of 6x13", {240, 67, 6, 13, 1000, 1000}, 0},
  };
  for (const Case& c : cases) {
    SixelPlacement image = PlaceSixelPage(c.geometry);
    const PixelBox& page = image.page;
    uint32_t areaWidth = uint32_t{c.geometry.columns} * c.geometry.cellWidth;
    uint32_t areaHeight = uint32_t{c.geometry.rows - 1u} * c.geometry.cellHeight;
    if (c.width != 0) {
      EXPECT_EQ(page.width, c.width) << c.terminal;
    }
    EXPECT_EQ(page.height, page.width * 3 / 4) << c.terminal;
    EXPECT_EQ(image.column * c.geometry.cellWidth + image.marginLeft, page.left) << c.terminal;
    EXPECT_EQ(image.row * c.geometry.cellHeight + image.marginTop, page.top) << c.terminal;
    EXPECT_LT(image.marginLeft, c.geometry.cellWidth) << c.terminal;
    EXPECT_LT(image.marginTop, c.geometry.cellHeight) << c.terminal;
    EXPECT_LE(page.left * 2 + page.width, areaWidth) << c.terminal << ": centred";
    EXPECT_GE(page.left * 2 + page.width + 1, areaWidth) << c.terminal << ": centred";
    EXPECT_LE(page.top * 2 + page.height, areaHeight) << c.terminal << ": centred";
    EXPECT_GE(page.top * 2 + page.height + 1, areaHeight) << c.terminal << ": centred";
    uint16_t limitWidth = c.geometry.largestSixelWidth, limitHeight = c.geometry.largestSixelHeight;
    if (limitWidth == 0) continue;
    EXPECT_LE(image.ImageWidth(), limitWidth) << c.terminal;
    EXPECT_LE(image.ImageHeight(), limitHeight) << c.terminal;
    // As large as the limit allows: within a cell of it.
    bool widthLimits = page.width + c.geometry.cellWidth >= limitWidth;
    bool heightLimits = page.height + c.geometry.cellHeight >= limitHeight;
    bool boxLimits =
        page.width == FitPage({c.geometry.columns, static_cast<uint16_t>(c.geometry.rows - 1),
                               c.geometry.cellWidth, c.geometry.cellHeight})
                          .width;
    EXPECT_TRUE(widthLimits || heightLimits || boxLimits) << c.terminal << ": " << page.width;
  }
}

TEST(PageBox, ALimitSmallerThanACellLeavesNoPage) {
  SixelPlacement image = PlaceSixelPage({100, 35, 9, 19, 4, 4});
  EXPECT_EQ(image.page.width, 0u);
}

TEST(PageBox, CellsOfAboutThePageCentred) {
  CellBox cells = PageCells({80, 25, 9, 18});  // the page is 600x450 pixels
  EXPECT_EQ(cells.columns, 67);
  EXPECT_EQ(cells.rows, 25);
  EXPECT_EQ(cells.column, 6);
  EXPECT_EQ(cells.row, 0);
  CellBox tiny = PageCells({1, 1, 9, 18});
  EXPECT_EQ(tiny.columns, 1);
  EXPECT_EQ(tiny.rows, 1);
}

}  // namespace
}  // namespace frontend::graphics
