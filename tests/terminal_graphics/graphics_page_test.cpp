#include "frontend/terminal/graphics/graphics_page.h"

#include <gtest/gtest.h>

#include "test_pictures.h"

namespace pc::graphics {
namespace {

using testing::DarkPage;
using testing::FillChecker;

TEST(GraphicsPage, SixelStartsAtTheBoxCellWithItsMarginInsideTheImage) {
  GraphicsPage page;
  // Off the last row: 100x34 cells of 9x19 hold a box of 861x645 at (19, 0),
  // in column 2 with a margin of 1.
  page.Configure(GraphicsProtocol::kSixel, {100, 35, 9, 19});
  auto picture = DarkPage();
  FillChecker(*picture);
  std::string out;
  page.Draw(*picture, out);
  EXPECT_EQ(out.substr(0, 16), "\x1b[0m\x1b[?25l\x1b[2J\x1b[");
  EXPECT_NE(out.find("\x1b[1;3H\x1bP9;1q\"1;1;862;645"), std::string::npos);
  // The margin is painted dark in every band: each band's first pass is
  // level 0 and begins with a run of full sixels.
  std::string data = out.substr(out.find("#7;2;100;100;100") + 16);
  int bands = 0;
  for (std::size_t at = 0; at < data.size(); ++bands) {
    std::size_t end = data.find('-', at);
    char full = end == std::string::npos ? 'F' : '~';  // the last band has 3 rows
    ASSERT_EQ(data.substr(at, 2), "#0") << "band " << bands;
    std::size_t first = data[at + 2] == '!' ? data.find_first_not_of("0123456789", at + 3) : at + 2;
    EXPECT_EQ(data[first], full) << "band " << bands;
    at = end == std::string::npos ? data.size() : end + 1;
  }
  EXPECT_EQ(bands, (645 + 5) / 6);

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
}  // namespace pc::graphics
