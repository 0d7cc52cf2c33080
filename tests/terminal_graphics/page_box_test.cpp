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

// The sixel image keeps off the last row. The whole box is centred to the
// pixel, its place in the first cell a margin of the image; within a smaller
// largest image (xterm's maxGraphicSize, 1000x1000 by default) the page is
// as large as that, with no margin, centred to the nearest cell.
TEST(PageBox, TheSixelImageFitsWithinTheLargestTheTerminalShows) {
  struct Case {
    const char* terminal;
    TerminalGeometry geometry;
    PixelBox page;
    uint32_t marginLeft;
  } cases[] = {
      {"xterm 100x35, no limit known", {100, 35, 9, 19}, {19, 0, 861, 645}, 1},
      {"xterm 100x35, a limit beyond the box", {100, 35, 9, 19, 1000, 1000}, {19, 0, 861, 645}, 1},
      {"a maximised xterm", {200, 60, 9, 19, 1000, 1000}, {396, 190, 1000, 750}, 0},
      {"a wide limit: the height limits", {200, 60, 9, 19, 4000, 600}, {504, 266, 800, 600}, 0},
      {"xterm 240x67 of 6x13", {240, 67, 6, 13, 1000, 1000}, {222, 52, 1000, 750}, 0},
      {"a limit smaller than a cell", {100, 35, 9, 19, 4, 4}, {450, 323, 4, 3}, 0},
  };
  for (const Case& c : cases) {
    SixelPlacement image = PlaceSixelPage(c.geometry);
    EXPECT_EQ(image.page.left, c.page.left) << c.terminal;
    EXPECT_EQ(image.page.top, c.page.top) << c.terminal;
    EXPECT_EQ(image.page.width, c.page.width) << c.terminal;
    EXPECT_EQ(image.page.height, c.page.height) << c.terminal;
    EXPECT_EQ(image.marginLeft, c.marginLeft) << c.terminal;
    EXPECT_EQ(image.column * c.geometry.cellWidth + image.marginLeft, image.page.left)
        << c.terminal;
    EXPECT_EQ(image.row * c.geometry.cellHeight + image.marginTop, image.page.top) << c.terminal;
    if (c.geometry.largestSixelWidth != 0) {
      EXPECT_LE(image.ImageWidth(), c.geometry.largestSixelWidth) << c.terminal;
      EXPECT_LE(image.ImageHeight(), c.geometry.largestSixelHeight) << c.terminal;
    }
  }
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
