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
