// Frames along the console window, on windows of every awkward shape.

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/screen_memory.h"
#include "frontend/scripted/scripted_pc.h"
#include "platform/crt.h"
#include "platform/memory.h"

namespace {

// No frame here is drawn with this character or attribute, so a cell that was written by mistake
// stands out by either.
constexpr uint8_t kMarker = '.';
constexpr uint8_t kMarkerAttribute = 0x01;

class FrameTest : public ::testing::Test {
 protected:
  // The member pc_ is built before this body runs, so the machine exists when InitToolkit is
  // called. The segment is asked for only after that call.
  FrameTest() {
    InitToolkit();
    uint8_t* screen = memory::Far(ScreenSegment(), 0);
    // A cell is two bytes, the character at the even offset and the attribute after it; 80 x 25
    // cells make 4000 bytes.
    for (int i = 0; i < 4000; i += 2) {
      screen[i] = kMarker;
      screen[i + 1] = kMarkerAttribute;
    }
  }

  // The characters of a row between two columns, both included.
  std::string Cells(int row, int from, int to) const {
    std::string cells;
    // The cast to char lets line characters above 7Fh compare equal to literals such as '\xDA'.
    for (int column = from; column <= to; ++column) cells += char(pc_.CharacterAt(column, row));
    return cells;
  }

  // Every cell outside the rectangle still holds the marker.
  void ExpectUntouchedOutside(int left, int top, int right, int bottom) const {
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) {
        if (left <= column && column <= right && top <= row && row <= bottom) continue;
        // A failed ASSERT leaves only this helper, after the first wrong cell; the calling test
        // goes on.
        ASSERT_EQ(pc_.CharacterAt(column, row), kMarker) << column << "," << row;
        ASSERT_EQ(pc_.AttributeAt(column, row), kMarkerAttribute) << column << "," << row;
      }
  }

  frontend::ScriptedPc pc_;
};

// One row of a frame as text. The width must be at least 1, and at exactly 1 the last character
// replaces the first.
std::string Edge(int width, char first, char line, char last) {
  std::string edge(static_cast<std::size_t>(width), line);
  edge.front() = first;
  edge.back() = last;
  return edge;
}

// The window takes in both its limits: columns 10 to 20 are 11 cells, and rows 6 to 8 are the ones
// with sides.
TEST_F(FrameTest, SingleFrameOnAWindowLeavesCursorAttributeAndWindowAlone) {
  crt::SetWindow(10, 5, 20, 9);
  crt::SetAttribute(0x1E);
  crt::MoveCursor(3, 2);
  DrawFrame(kSingleFrame, 0x4F);

  EXPECT_EQ(Cells(5, 10, 20), Edge(11, '\xDA', '\xC4', '\xBF'));
  EXPECT_EQ(Cells(9, 10, 20), Edge(11, '\xC0', '\xC4', '\xD9'));
  for (int row = 6; row <= 8; ++row) {
    EXPECT_EQ(pc_.CharacterAt(10, row), 0xB3);
    EXPECT_EQ(pc_.CharacterAt(20, row), 0xB3);
    EXPECT_EQ(Cells(row, 11, 19), std::string(9, kMarker)) << "the inside is not drawn";
  }
  for (int column = 10; column <= 20; ++column) {
    EXPECT_EQ(pc_.AttributeAt(column, 5), 0x4F);
    EXPECT_EQ(pc_.AttributeAt(column, 9), 0x4F);
  }
  EXPECT_EQ(pc_.AttributeAt(10, 7), 0x4F);
  EXPECT_EQ(pc_.AttributeAt(20, 7), 0x4F);
  ExpectUntouchedOutside(10, 5, 20, 9);

  // The attribute set before was 1Eh and the frame used 4Fh, so a frame attribute left behind
  // would show here.
  EXPECT_EQ(crt::Attribute(), 0x1E);
  EXPECT_EQ(crt::CursorColumn(), 3);
  EXPECT_EQ(crt::CursorRow(), 2);
  const crt::WindowRect window = crt::GetWindow();
  EXPECT_EQ(window.left, 10);
  EXPECT_EQ(window.top, 5);
  EXPECT_EQ(window.right, 20);
  EXPECT_EQ(window.bottom, 9);
}

// Left and right corners fall on the same cell, and the right-hand one must be what remains: BFh
// at the top, D9h at the bottom.
TEST_F(FrameTest, OneColumnWideShowsTheRightHandCorners) {
  crt::SetWindow(7, 3, 7, 6);
  DrawFrame(kSingleFrame, 0x07);
  EXPECT_EQ(pc_.CharacterAt(7, 3), 0xBF);
  EXPECT_EQ(pc_.CharacterAt(7, 4), 0xB3);
  EXPECT_EQ(pc_.CharacterAt(7, 5), 0xB3);
  EXPECT_EQ(pc_.CharacterAt(7, 6), 0xD9);
  ExpectUntouchedOutside(7, 3, 7, 6);
}

// Top and bottom edge share row 12, so the bottom corners C8h and BCh must be the ones left
// standing.
TEST_F(FrameTest, OneRowHighShowsOnlyTheBottomEdge) {
  crt::SetWindow(30, 12, 35, 12);
  DrawFrame(kDoubleFrame, 0x07);
  EXPECT_EQ(Cells(12, 30, 35), Edge(6, '\xC8', '\xCD', '\xBC'));
  ExpectUntouchedOutside(30, 12, 35, 12);
}

// Row 12 takes the top edge and row 13 the bottom one, with no row between them for a side.
TEST_F(FrameTest, TwoRowsHighHaveBothEdgesAndNoSides) {
  crt::SetWindow(30, 12, 35, 13);
  DrawFrame(kDoubleSidesFrame, 0x07);
  EXPECT_EQ(Cells(12, 30, 35), Edge(6, '\xD6', '\xC4', '\xB7'));
  EXPECT_EQ(Cells(13, 30, 35), Edge(6, '\xD3', '\xC4', '\xBD'));
  ExpectUntouchedOutside(30, 12, 35, 13);
}

TEST_F(FrameTest, StylesFourToSevenDrawTheFramesOfZeroToThree) {
  // Each line holds one style's corners in the order top left, top right, bottom left, bottom
  // right.
  const uint8_t corners[4][4] = {{0xDA, 0xBF, 0xC0, 0xD9},
                                 {0xC9, 0xBB, 0xC8, 0xBC},
                                 {0xD6, 0xB7, 0xD3, 0xBD},
                                 {0xD5, 0xB8, 0xD4, 0xBE}};
  for (uint8_t style = 0; style < 8; ++style) {
    SCOPED_TRACE(int(style));
    // Set anew for each style, so that a window changed by one round cannot mislead the next.
    crt::SetWindow(40, 10, 44, 14);
    DrawFrame(style, 0x07);
    // The low two bits choose the set: style 5 gives 5 & 3 = 1, the same as style 1.
    const uint8_t* set = corners[style & 3];
    EXPECT_EQ(pc_.CharacterAt(40, 10), set[0]);
    EXPECT_EQ(pc_.CharacterAt(44, 10), set[1]);
    EXPECT_EQ(pc_.CharacterAt(40, 14), set[2]);
    EXPECT_EQ(pc_.CharacterAt(44, 14), set[3]);
    EXPECT_EQ(pc_.CharacterAt(42, 10), FrameSets[style & 3].Horizontal);
    EXPECT_EQ(pc_.CharacterAt(44, 12), FrameSets[style & 3].Vertical);
    EXPECT_EQ(crt::GetWindow().left, 40) << "only bit 7 narrows the window";
  }
}

// No window is set first, so the frame runs along the full 80 x 25 screen. Afterwards each side
// has moved in by one: columns 1 to 80 become 2 to 79, rows 1 to 25 become 2 to 24.
TEST_F(FrameTest, NarrowWindowOnTheWholeScreenLeavesItsInside) {
  DrawFrame(kNarrowWindow | kSingleFrame, 0x07);
  EXPECT_EQ(Cells(1, 1, 80), Edge(80, '\xDA', '\xC4', '\xBF'));
  EXPECT_EQ(Cells(25, 1, 80), Edge(80, '\xC0', '\xC4', '\xD9'));
  const crt::WindowRect window = crt::GetWindow();
  EXPECT_EQ(window.left, 2);
  EXPECT_EQ(window.top, 2);
  EXPECT_EQ(window.right, 79);
  EXPECT_EQ(window.bottom, 24);
}

TEST_F(FrameTest, NarrowWindowWithTheDoubleTopSet) {
  crt::SetWindow(5, 5, 15, 10);
  DrawFrame(kNarrowWindow | kDoubleTopFrame, 0x70);
  EXPECT_EQ(Cells(5, 5, 15), Edge(11, '\xD5', '\xCD', '\xB8'));
  EXPECT_EQ(Cells(10, 5, 15), Edge(11, '\xD4', '\xCD', '\xBE'));
  // The sides are the single line B3h although the edges are the double CDh, so a set with the two
  // swapped would fail here.
  EXPECT_EQ(pc_.CharacterAt(5, 7), 0xB3);
  const crt::WindowRect window = crt::GetWindow();
  EXPECT_EQ(window.left, 6);
  EXPECT_EQ(window.top, 6);
  EXPECT_EQ(window.right, 14);
  EXPECT_EQ(window.bottom, 9);
}

}  // namespace
