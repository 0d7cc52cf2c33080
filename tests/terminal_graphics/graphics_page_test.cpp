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

// On a slow link a sixel frame goes as several images of whole rows of
// cells, each at its own row, with a break after each: laid over each other
// as a terminal shows them, they are the one image of a fast link, pixel
// for pixel, and in one piece the frame is that image's bytes.
TEST(GraphicsPage, SixelInPiecesIsTheWholeImage) {
  auto picture = DarkPage();
  testing::FillChecker(*picture);
  for (TerminalGeometry terminal :
       {TerminalGeometry{100, 35, 9, 19}, TerminalGeometry{132, 43, 6, 13},
        TerminalGeometry{80, 25, 8, 16}}) {
    SCOPED_TRACE(::testing::Message() << terminal.columns << "x" << terminal.rows << " cells of "
                                      << terminal.cellWidth << "x" << terminal.cellHeight);
    GraphicsPage whole, pieces;
    whole.Configure(GraphicsProtocol::kSixel, terminal);
    pieces.Configure(GraphicsProtocol::kSixel, terminal);
    std::string one, several;
    FrameBreaks oneBreaks, severalBreaks;
    whole.Draw(*picture, one, oneBreaks, SIZE_MAX);
    std::string plain;
    GraphicsPage again;
    again.Configure(GraphicsProtocol::kSixel, terminal);
    again.Draw(*picture, plain);
    EXPECT_EQ(one, plain);
    EXPECT_EQ(oneBreaks.at.size(), 1u);
    EXPECT_EQ(oneBreaks.cut, FrameCut::kAnywhere);
    pieces.Draw(*picture, several, severalBreaks, 4000);
    ASSERT_GT(severalBreaks.at.size(), 3u);

    std::size_t first = one.find("\x1bP");
    testing::DecodedSixel expected = testing::DecodeSixel(one.substr(first));
    int firstRow = std::stoi(one.substr(one.rfind("\x1b[", first) + 2));
    std::vector<int> shown(expected.pixels.size(), -1);
    std::size_t from = 0;
    for (const FrameBreak& mark : severalBreaks.at) {
      std::size_t image = several.find("\x1bP", from);
      ASSERT_LT(image, mark.at);
      EXPECT_EQ(several.substr(mark.at - 2, 2), "\x1b\\") << "a break after each image";
      int row = std::stoi(several.substr(several.rfind("\x1b[", image) + 2));
      testing::DecodedSixel piece = testing::DecodeSixel(several.substr(image, mark.at - image));
      ASSERT_EQ(piece.width, expected.width);
      uint32_t top = static_cast<uint32_t>(row - firstRow) * terminal.cellHeight;
      ASSERT_LE(top + piece.height, expected.height);
      for (uint32_t y = 0; y < piece.height; ++y)
        for (uint32_t x = 0; x < piece.width; ++x)
          shown[std::size_t{top + y} * expected.width + x] = piece.pixels[y * piece.width + x];
      from = mark.at;
    }
    EXPECT_EQ(shown, expected.pixels);
  }
}

// Where each page may be broken off: kitty between its commands, symbols
// and blocks after each row of cells (a cut there leaves no character half
// written), each with what ends the frame there.
TEST(GraphicsPage, EachPageMarksWhereItMayBeBrokenOff) {
  auto picture = DarkPage();
  testing::FillChecker(*picture);
  struct Case {
    GraphicsProtocol protocol;
    const char* ending;  // of every break but a kitty upload's last
  } cases[] = {
      {GraphicsProtocol::kKitty, "\x1b_Gm=0,q=2;\x1b\\\x1b_Ga=d,d=I,q=2,i=7215\x1b\\"},
      {GraphicsProtocol::kSymbols, "\x1b[0m"},
      {GraphicsProtocol::kBlocks, "\x1b[0m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.protocol));
    GraphicsPage page;
    page.Configure(c.protocol, {80, 25, 9, 18});
    std::string out;
    FrameBreaks breaks;
    page.Draw(*picture, out, breaks, 2000);
    EXPECT_EQ(breaks.cut, FrameCut::kAtBreaks);
    ASSERT_GT(breaks.at.size(), 3u);
    for (std::size_t i = 0; i + 1 < breaks.at.size(); ++i) {
      const FrameBreak& mark = breaks.at[i];
      EXPECT_EQ(mark.ending, c.ending) << i;
      std::string_view next = std::string_view(out).substr(mark.at);
      bool kitty = c.protocol == GraphicsProtocol::kKitty;
      EXPECT_TRUE(next.starts_with(kitty ? "\x1b_G" : "\x1b[")) << i << ": a command begins";
    }
  }
  GraphicsPage symbols;
  symbols.Configure(GraphicsProtocol::kSymbols, {80, 25, 9, 18});
  std::string out;
  FrameBreaks breaks;
  symbols.Draw(*picture, out, breaks, 2000);
  EXPECT_EQ(breaks.at.size(), PageCells({80, 25, 9, 18}).rows) << "a break a row";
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
