#include "frontend/terminal/graphics/graphics_page.h"

#include <gtest/gtest.h>

#include "test_pictures.h"

namespace pc::graphics {
namespace {

using testing::DarkPage;
using testing::FillChecker;

TEST(GraphicsPage, SixelStartsAtTheBoxCellWithItsMarginInsideTheImage) {
  GraphicsPage page;
  page.Configure(GraphicsProtocol::kSixel, {100, 35, 9, 19});  // box 886x664 at (7, 0)
  auto picture = DarkPage();
  FillChecker(*picture);
  std::string out;
  page.Draw(*picture, out);
  EXPECT_EQ(out.substr(0, 16), "\x1b[0m\x1b[?25l\x1b[2J\x1b[");
  EXPECT_NE(out.find("\x1b[1;1H\x1bP9;1q\"1;1;893;664"), std::string::npos);
  // The margin of 7 columns is painted dark in every band: each band's
  // first pass is level 0 and begins with a run of at least 7 full sixels.
  std::string data = out.substr(out.find("#7;2;100;100;100") + 16);
  int bands = 0;
  for (std::size_t at = 0; at < data.size(); ++bands) {
    ASSERT_EQ(data.substr(at, 3), "#0!") << "band " << bands;
    std::size_t digits = at + 3;
    EXPECT_GE(std::stoi(data.substr(digits)), 7) << "band " << bands;
    std::size_t end = data.find('-', at);
    char full = end == std::string::npos ? 'N' : '~';  // the last band has 4 rows
    EXPECT_EQ(data[data.find_first_not_of("0123456789", digits)], full) << "band " << bands;
    at = end == std::string::npos ? data.size() : end + 1;
  }
  EXPECT_EQ(bands, (664 + 5) / 6);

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
