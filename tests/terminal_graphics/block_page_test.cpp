#include "frontend/terminal/graphics/block_page.h"

#include <gtest/gtest.h>

#include <string_view>

#include "test_pictures.h"

namespace frontend::graphics {
namespace {

using testing::DarkPage;
using testing::Light;

// 80x25 of 9x18 cells: the page is 67x25 cells, 67x50 half cells of about
// 10.7 x 7 page pixels.
const CellBox kBox = PageCells({80, 25, 9, 18});

// How bright the page looks, 0 to 1, from the looks of its cells.
double Brightness(const BlockPage& blocks) {
  double sum = 0;
  for (uint16_t r = 0; r < kBox.rows; ++r)
    for (uint16_t c = 0; c < kBox.columns; ++c) {
      const BlockLook& look = blocks.LookAt(c, r);
      sum += look.top + look.bottom;
    }
  return sum / (kBox.columns * kBox.rows * 2 * 255.0);
}

TEST(BlockPage, GreysKeepTheirBrightness) {
  for (int share : {0, 10, 25, 50, 75, 100}) {
    auto page = DarkPage();
    for (uint32_t y = 0; y < 348; ++y)
      for (uint32_t x = 0; x < 720; ++x)
        if ((x * 7 + y * 13) % 100 < static_cast<uint32_t>(share)) Light(*page, x, y);
    BlockPage blocks;
    std::string out;
    blocks.Encode(*page, kBox, out);
    EXPECT_NEAR(Brightness(blocks) * 100, share, 7) << share;
  }
}

// Each look is the nearest to the halves it stands for; a cell whose halves
// differ is a half block, and the shades stand for even greys.
TEST(BlockPage, TheNearestLookForEachPairOfHalves) {
  struct Case {
    uint8_t top, bottom;
    std::string_view glyph;
    bool white;
  } cases[] = {
      {0, 0, " ", false},          {255, 255, "\u2588", true}, {170, 170, "\u2588", false},
      {255, 0, "\u2580", true},    {0, 255, "\u2584", true},   {170, 0, "\u2580", false},
      {100, 100, "\u2592", false}, {64, 64, "\u2591", true},   {42, 42, "\u2591", false},
      {191, 191, "\u2593", true},
  };
  for (const Case& c : cases) {
    const BlockLook& look = BlockPage::Look(BlockPage::NearestLook(c.top, c.bottom));
    EXPECT_EQ(std::string_view(look.glyph), c.glyph) << int{c.top} << "," << int{c.bottom};
    EXPECT_EQ(look.white, c.white) << int{c.top} << "," << int{c.bottom};
  }
}

// Only code page 437's glyphs, grey or white on black, inside
// the box; and a second frame redraws only the cells that changed.
TEST(BlockPage, OnlyCodePage437BlocksAndOnlyWhatChanged) {
  auto page = DarkPage();
  for (uint32_t y = 0; y < 348; ++y)
    for (uint32_t x = 0; x < 720; ++x)
      if ((x / 40 + y / 20) % 3 != 0 && (x + y) % ((x / 90) + 1) == 0) Light(*page, x, y);
  BlockPage blocks;
  std::string out;
  blocks.Encode(*page, kBox, out);
  std::string glyphs;
  for (std::size_t i = 0; i < out.size();) {
    if (out[i] == '\x1b') {
      std::size_t end = out.find_first_of("Hm", i);
      ASSERT_NE(end, std::string::npos);
      std::string_view sequence(out.data() + i, end + 1 - i);
      if (sequence.back() == 'm') {
        EXPECT_TRUE(sequence == "\x1b[0;37;40m" || sequence == "\x1b[0;1;37;40m" ||
                    sequence == "\x1b[0m")
            << sequence.substr(1);
      }
      i = end + 1;
      continue;
    }
    std::size_t length = static_cast<uint8_t>(out[i]) < 0x80 ? 1 : 3;
    std::string_view glyph(out.data() + i, length);
    EXPECT_NE(std::string_view(" \u2580\u2584\u2588\u2591\u2592\u2593").find(glyph),
              std::string_view::npos)
        << glyph;
    i += length;
  }

  std::string again;
  blocks.Encode(*page, kBox, again);
  EXPECT_EQ(again, "") << "nothing changed, nothing drawn";
  Light(*page, 0, 0);
  for (uint32_t x = 0; x < 11; ++x)
    for (uint32_t y = 0; y < 7; ++y) Light(*page, x, y);
  std::string changed;
  blocks.Encode(*page, kBox, changed);
  EXPECT_EQ(changed.substr(0, 6), "\x1b[1;7H");  // the box's top left cell
  EXPECT_LT(changed.size(), 30u) << "one cell";
}

}  // namespace
}  // namespace frontend::graphics
