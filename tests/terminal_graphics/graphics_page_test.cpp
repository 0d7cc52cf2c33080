#include "frontend/terminal/graphics/graphics_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// A frame keeps what it can of the frames before (the sixel canvas and its
// dark margins): whatever came before, it is what a new page draws. The
// first two terminals give images of one size, the page one pixel apart
// (after a change of font); the others, images the terminal's limit shrinks.
TEST(GraphicsPage, ASixelFrameIsTheSameWhateverCameBefore) {
  std::vector<TerminalGeometry> terminals = {{229, 99, 5, 11}, {191, 67, 6, 13}};
  SixelPlacement first = PlaceSixelPage(terminals[0]), second = PlaceSixelPage(terminals[1]);
  ASSERT_EQ(first.ImageWidth(), second.ImageWidth());
  ASSERT_EQ(first.ImageHeight(), second.ImageHeight());
  ASSERT_NE(first.marginLeft, second.marginLeft);
  for (uint16_t limit = 850; limit < 870; limit += 3) {
    terminals.push_back({100, 35, 9, 19, limit, limit});
    terminals.push_back({132, 43, 6, 13, 0, limit});
  }
  auto picture = DarkPage();
  testing::FillChecker(*picture);
  GraphicsPage reused;
  for (const TerminalGeometry& terminal : terminals) {
    SCOPED_TRACE(::testing::Message()
                 << terminal.columns << "x" << terminal.rows << " cells of " << terminal.cellWidth
                 << "x" << terminal.cellHeight << ", limit " << terminal.largestSixelWidth << "x"
                 << terminal.largestSixelHeight);
    reused.Configure(GraphicsProtocol::kSixel, terminal);
    GraphicsPage fresh;
    fresh.Configure(GraphicsProtocol::kSixel, terminal);
    std::string drawn, expected;
    reused.Draw(*picture, drawn);
    fresh.Draw(*picture, expected);
    ASSERT_EQ(drawn, expected);
  }
}

}  // namespace
}  // namespace frontend::graphics
