#include "frontend/terminal/graphics/symbol_page.h"

#include <gtest/gtest.h>

#include <bit>

#include "test_pictures.h"

namespace frontend::graphics {
namespace {

using testing::DarkPage;
using testing::Light;

// 80x25 of 9x18 cells: the page is 67x25 cells, 134x100 dots, about 5.4 x 3.5
// page pixels a dot.
const CellBox kBox = PageCells({80, 25, 9, 18});

int LitDots(const SymbolPage& symbols, uint16_t fromRow, uint16_t toRow) {
  int lit = 0;
  for (uint16_t r = fromRow; r <= toRow; ++r)
    for (uint16_t c = 0; c < kBox.columns; ++c) lit += std::popcount(symbols.DotsAt(c, r));
  return lit;
}

TEST(SymbolPage, ThinLinesDoNotVanishWhenShrunk) {
  auto page = DarkPage();
  for (uint32_t x = 0; x < 720; ++x) Light(*page, x, 170);  // one row of pixels
  for (uint32_t y = 0; y < 348; ++y) Light(*page, 100, y);  // one column
  SymbolPage symbols;
  std::string out;
  symbols.Encode(*page, kBox, out);
  // Row 170 lies in cell row 12; every stretch of a few cells shows some of it.
  for (uint16_t c = 0; c + 4 <= kBox.columns; c += 4) {
    int lit = 0;
    for (uint16_t k = c; k < c + 4; ++k) lit += std::popcount(symbols.DotsAt(k, 12));
    EXPECT_GT(lit, 0) << "cells " << c << " to " << c + 3;
  }
  // Column 100 lies in cell column 9; so does every few rows of it.
  for (uint16_t r = 0; r + 3 <= kBox.rows; r += 3) {
    int lit = 0;
    for (uint16_t k = r; k < r + 3; ++k) lit += std::popcount(symbols.DotsAt(9, k));
    EXPECT_GT(lit, 0) << "rows " << r << " to " << r + 2;
  }
}

TEST(SymbolPage, GreysKeepTheirBrightness) {
  for (int share : {0, 25, 50, 100}) {
    auto page = DarkPage();
    // A halftone-like even grey: `share` percent of the pixels lit.
    for (uint32_t y = 0; y < 348; ++y)
      for (uint32_t x = 0; x < 720; ++x)
        if ((x * 7 + y * 13) % 100 < static_cast<uint32_t>(share)) Light(*page, x, y);
    SymbolPage symbols;
    std::string out;
    symbols.Encode(*page, kBox, out);
    double lit = LitDots(symbols, 0, kBox.rows - 1) / (kBox.columns * kBox.rows * 8.0);
    EXPECT_NEAR(lit * 100, share, 3) << share;
  }
}

TEST(SymbolPage, DrawsBrailleAndBlanksThenOnlyWhatChanged) {
  auto page = DarkPage();
  for (uint32_t y = 0; y < 348; ++y)
    for (uint32_t x = 0; x < 360; ++x) Light(*page, x, y);  // the left half white
  SymbolPage symbols;
  std::string first;
  symbols.Encode(*page, kBox, first);
  EXPECT_NE(first.find("\x1b[1;7H\xE2\xA3\xBF"), std::string::npos);  // U+28FF at the box's corner
  EXPECT_NE(first.find("  "), std::string::npos);
  EXPECT_EQ(first.find('\x1b', 1), first.find("\x1b[1;7H"));  // after the colours

  std::string again;
  symbols.Encode(*page, kBox, again);
  EXPECT_EQ(again, "");

  for (uint32_t y = 340; y < 348; ++y)  // a spot at the bottom right, in the last cell row
    for (uint32_t x = 710; x < 720; ++x) Light(*page, x, y);
  std::string one;
  symbols.Encode(*page, kBox, one);
  ASSERT_EQ(one.substr(0, 10), "\x1b[0;97;40m") << "lit dots white on black";
  ASSERT_EQ(one.substr(one.size() - 4), "\x1b[0m");
  std::string cells = one.substr(0, one.size() - 4);
  EXPECT_EQ(cells.rfind("\x1b["), cells.find("\x1b[25;")) << "one run, in the last row";

  symbols.Forget();
  std::string all;
  symbols.Encode(*page, kBox, all);
  EXPECT_GT(all.size(), first.size() / 2);
}

}  // namespace
}  // namespace frontend::graphics
