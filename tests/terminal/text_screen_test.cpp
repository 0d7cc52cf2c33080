/*
 * Draws pictures with TextScreen into a string, plays the string into a VirtualTerminal, and
 * compares the terminal's cells, cursor and count of printed glyphs with the picture. TextScreen
 * remembers what it last drew and writes only the differences, so a screen and its terminal stay
 * paired through a test and must see the same output in the same order.
 */
#include "frontend/terminal/text_screen.h"

#include <gtest/gtest.h>

#include "base/cp437.h"
#include "frontend/shared/cell_look.h"
#include "virtual_terminal.h"

namespace frontend {
namespace {

using test::VirtualTerminal;

pc::TextPicture Filled(uint8_t character, uint8_t attribute) {
  pc::TextPicture picture;
  for (pc::TextCell& cell : picture.cells) cell = {character, attribute};
  return picture;
}

// The expected look comes from MonochromeLook, so this proves that the look reached the terminal,
// not that the mapping from attribute to look is right. A failed ASSERT leaves only this helper;
// the calling test runs on.
void ExpectShows(const VirtualTerminal& terminal, const pc::TextPicture& picture,
                 const ScreenArea& area) {
  for (int row = 0; row < picture.rows; ++row) {
    for (int column = 0; column < picture.columns; ++column) {
      const pc::TextCell& cell = picture.At(row, column);
      CellLook look = MonochromeLook(cell.attribute, picture.blinkEnabled);
      const test::Cell& shown = terminal.At(area.top + row, area.left + column);
      // The terminal model has no invisible rendition, so a hidden character has to arrive as a
      // space.
      char32_t glyph = look.invisible ? U' ' : cp437::kGlyphs[cell.character];
      test::Rendition rendition{look.intense, look.dim, look.underline, look.blink, look.reverse};
      ASSERT_EQ(shown.glyph, glyph) << "row " << row << " column " << column;
      ASSERT_EQ(shown.rendition, rendition)
          << "row " << row << " column " << column << " attribute " << int(cell.attribute);
    }
  }
}

TEST(TextScreen, EveryByteInEveryAttributeShowsItsGlyphAndNoControlByte) {
  ScreenArea area = PlaceScreen(80, 25);
  VirtualTerminal terminal(80, 25);
  TextScreen screen;
  pc::TextPicture picture;
  // 65536 pairs, 2000 cells a picture: each picture shows the next 2000.
  for (int first = 0; first < 65536; first += 2000) {
    for (std::size_t i = 0; i < 2000; ++i) {
      // The low byte is the character and the high byte the attribute. It takes 33 pictures; the
      // last starts at 64000, uses 1536 cells for the remaining pairs and wraps to pairs 0 to 463,
      // so that no cell is left over from the picture before.
      auto pair = (static_cast<std::size_t>(first) + i) % 65536;
      picture.cells[i] = {static_cast<uint8_t>(pair & 0xFF), static_cast<uint8_t>(pair >> 8)};
    }
    picture.blinkEnabled = (first / 2000) % 2 == 0;
    std::string out;
    screen.Draw(picture, area, out);
    terminal.Take(out);
    // The terminal records a fault for control bytes, so characters such as 0x1B pass only if they
    // are sent as their glyphs.
    ASSERT_TRUE(terminal.faults().empty()) << terminal.faults().front();
    ExpectShows(terminal, picture, area);
  }
}

TEST(TextScreen, OnlyChangedCellsAreRedrawn) {
  ScreenArea area = PlaceScreen(80, 25);
  VirtualTerminal terminal(80, 25);
  TextScreen screen;
  pc::TextPicture picture = Filled('.', 0x07);
  std::string out;
  screen.Draw(picture, area, out);
  terminal.Take(out);
  EXPECT_EQ(terminal.printed(), 2000);

  out.clear();
  screen.Draw(picture, area, out);
  EXPECT_EQ(out, "") << "an unchanged picture writes nothing";

  picture.cells[0] = {'A', 0x07};
  picture.cells[1] = {'.', 0x70};  // the attribute alone changed
  // Cell 1999 is row 24, column 79, the bottom right corner, where a redraw that skips cells has
  // the furthest to move.
  picture.cells[1999] = {'Z', 0x0F};
  terminal.ResetCount();
  out.clear();
  screen.Draw(picture, area, out);
  terminal.Take(out);
  // A count of three shows that the unchanged cells in between were not printed again on the way
  // to the last one.
  EXPECT_EQ(terminal.printed(), 3);
  ASSERT_TRUE(terminal.faults().empty()) << terminal.faults().front();
  ExpectShows(terminal, picture, area);
}

TEST(TextScreen, ForgettingOrABlinkChangeRedrawsEverything) {
  ScreenArea area = PlaceScreen(80, 25);
  VirtualTerminal terminal(80, 25);
  TextScreen screen;
  // Attribute 0x87 has its top bit set, the bit whose meaning blinkEnabled switches between
  // blinking and a bright background. No cell changes below, yet all 2000 must be printed again,
  // because the same attribute can now look different.
  pc::TextPicture picture = Filled('x', 0x87);
  std::string out;
  screen.Draw(picture, area, out);
  terminal.Take(out);

  picture.blinkEnabled = false;
  terminal.ResetCount();
  out.clear();
  screen.Draw(picture, area, out);
  terminal.Take(out);
  EXPECT_EQ(terminal.printed(), 2000);
  ExpectShows(terminal, picture, area);

  // The picture is the same as in the last draw, so without Forget nothing would be written.
  screen.Forget();
  terminal.ResetCount();
  out.clear();
  screen.Draw(picture, area, out);
  terminal.Take(out);
  EXPECT_EQ(terminal.printed(), 2000);
}

TEST(TextScreen, ALargerTerminalShowsTheScreenCentred) {
  ScreenArea area = PlaceScreen(100, 30);
  // Half of the spare space goes before the screen: (100 - 80) / 2 = 10 columns, and (30 - 25) / 2
  // rounds down to 2 rows, leaving 3 below.
  EXPECT_EQ(area.left, 10);
  EXPECT_EQ(area.top, 2);
  VirtualTerminal terminal(100, 30);
  TextScreen screen;
  pc::TextPicture picture = Filled(0xDB, 0x07);
  picture.cells[0] = {0xC9, 0x0F};
  std::string out;
  screen.Draw(picture, area, out);
  terminal.Take(out);
  ASSERT_TRUE(terminal.faults().empty()) << terminal.faults().front();
  ExpectShows(terminal, picture, area);
  // This cell touches the screen's corner from outside, so it would show a block if the area were
  // placed one cell too far up and left.
  EXPECT_EQ(terminal.At(1, 9).glyph, U' ');
  EXPECT_EQ(terminal.At(2, 10).glyph, U'\u2554');
}

TEST(TextScreen, TheCursorStandsWhereThePictureSaysWhenVisible) {
  ScreenArea area = PlaceScreen(80, 25);
  VirtualTerminal terminal(80, 25);
  TextScreen screen;
  pc::TextPicture picture = Filled(' ', 0x07);
  picture.cursorVisible = true;
  picture.cursorRow = 4;
  picture.cursorColumn = 9;
  std::string out;
  screen.Draw(picture, area, out);
  terminal.Take(out);
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_EQ(terminal.cursorRow(), 4);
  EXPECT_EQ(terminal.cursorColumn(), 9);

  picture.cells[0] = {'a', 0x07};  // drawing elsewhere brings the cursor back
  out.clear();
  screen.Draw(picture, area, out);
  terminal.Take(out);
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_EQ(terminal.cursorRow(), 4);
  EXPECT_EQ(terminal.cursorColumn(), 9);

  picture.cursorVisible = false;
  out.clear();
  screen.Draw(picture, area, out);
  terminal.Take(out);
  EXPECT_FALSE(terminal.cursorVisible());
  out.clear();
  // With the cursor already hidden and no cell changed, not even the sequence that hides it may be
  // repeated.
  screen.Draw(picture, area, out);
  EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace frontend
