#include "frontend/terminal/graphics/graphics_page.h"

#include <gtest/gtest.h>

#include "test_pictures.h"

namespace frontend::graphics {
namespace {

using testing::DarkPage;

TEST(GraphicsPage, SixelStartsAtTheBoxCellWithItsMarginInsideTheImage) {
  GraphicsPage page;
  // Off the last row: 100x34 cells of 9x19 hold a box of 861x645 at (19, 0),
  // in column 2 with a margin of 1.
  page.Configure(GraphicsProtocol::kSixel, {100, 35, 9, 19});
  auto picture = DarkPage();
  for (uint32_t y = 0; y < 348; ++y)
    for (uint32_t x = 0; x < 720; ++x) testing::Light(*picture, x, y);
  std::string out;
  page.Draw(*picture, out);
  EXPECT_EQ(out.substr(0, 16), "\x1b[0m\x1b[?25l\x1b[2J\x1b[");
  std::size_t sixel = out.find("\x1b[1;3H\x1bP");
  ASSERT_NE(sixel, std::string::npos);
  testing::DecodedSixel image = testing::DecodeSixel(out.substr(sixel + 6));
  ASSERT_EQ(image.width, 862u);
  ASSERT_EQ(image.height, 645u);
  for (uint32_t y = 0; y < image.height; ++y) {
    ASSERT_EQ(image.pixels[y * image.width], 0) << "the margin, row " << y;
    for (uint32_t x = 1; x < image.width; ++x)
      ASSERT_EQ(image.pixels[y * image.width + x], GraphicsPage::kSixelLevels - 1) << x << "," << y;
  }

  std::string next;
  page.Draw(*picture, next);
  EXPECT_EQ(next.find("\x1b[2J"), std::string::npos) << "cleared only on entering";
}

TEST(GraphicsPage, LeavingRemovesEveryTrace) {
  auto picture = DarkPage();
  for (GraphicsProtocol protocol :
       {GraphicsProtocol::kSixel, GraphicsProtocol::kKitty, GraphicsProtocol::kSymbols}) {
    GraphicsPage page;
    page.Configure(protocol, {80, 25, 9, 18});
    std::string out;
    page.Leave(out);
    EXPECT_EQ(out, "") << "nothing shown, nothing to remove";
    page.Draw(*picture, out);
    EXPECT_TRUE(page.Showing());
    out.clear();
    page.Leave(out);
    EXPECT_FALSE(page.Showing());
    EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(out.find("a=d,d=I") != std::string::npos, protocol == GraphicsProtocol::kKitty);
  }
}

}  // namespace
}  // namespace frontend::graphics
