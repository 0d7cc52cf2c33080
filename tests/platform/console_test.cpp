// The text console: window, cursor, writing with wrap and scroll, the
// attribute and the text colour rule, keys.

#include <gtest/gtest.h>

#include <string>

#include "frontend/scripted/scripted_pc.h"
#include "platform/bios.h"
#include "platform/crt.h"
#include "platform/keystrokes.h"
#include "platform/machine/machine.h"
#include "platform/machine/memory_space.h"
#include "platform/machine/text_console.h"

namespace pc {
namespace {

// Drives the text console through the free functions of crt and bios, then reads the screen, the
// attributes and the recorded tones and delays back from a ScriptedPc. Those functions take no
// machine, so a ScriptedPc must exist before the first call, and where a test holds two, the calls
// reach the one built last. Window, cursor and TextRow positions count from 1, while the bios
// cursor calls count from 0. Cells takes screen positions, so text in a window is looked up at the
// window's offset.
std::string Cells(frontend::ScriptedPc& pc, int column, int row, int count) {
  return pc.TextRow(row).substr(static_cast<std::size_t>(column - 1),
                                static_cast<std::size_t>(count));
}

TEST(TextConsoleTest, StartTakesModeWindowAndTheAttributeUnderTheCursor) {
  frontend::ScriptedPc pc;
  // Row 3, column 5, counted from zero, is byte (3 * 80 + 5) * 2 = 490. The word F141h holds
  // character 41h in its low byte and attribute F1h in its high byte; clearing bit 7 gives 71h.
  // Cell and cursor must be in place before Start, which samples them.
  pc.machine().memory().SetWord(0xB000, (3 * 80 + 5) * 2, 0xF141);
  bios::SetCursorPosition(3, 5);
  crt::Start();
  EXPECT_EQ(crt::Attribute(), 0x71) << "blink cleared";
  EXPECT_EQ(crt::StartupMode(), 7);
  crt::WindowRect window = crt::GetWindow();
  EXPECT_EQ(window.left, 1);
  EXPECT_EQ(window.top, 1);
  EXPECT_EQ(window.right, 80);
  EXPECT_EQ(window.bottom, 25);
  EXPECT_TRUE(crt::BreakCheck());
  EXPECT_FALSE(crt::SnowCheck());
}

TEST(TextConsoleTest, WriteWrapsAndScrollsInsideTheWindow) {
  frontend::ScriptedPc pc;
  crt::SetAttribute(0x07);
  crt::Write("outside");
  crt::SetWindow(11, 6, 15, 8);  // 5 columns, 3 rows
  crt::SetAttribute(0x70);
  crt::Write("ABCDEFGHIJKLMNOPQRS");
  // ABCDE FGHIJ KLMNO, then the window scrolls: FGHIJ KLMNO PQRS_.
  EXPECT_EQ(Cells(pc, 11, 6, 5), "FGHIJ");
  EXPECT_EQ(Cells(pc, 11, 7, 5), "KLMNO");
  EXPECT_EQ(Cells(pc, 11, 8, 5), "PQRS ");
  EXPECT_EQ(pc.AttributeAt(15, 8), 0x70) << "the new line is blank in the current attribute";
  // The cursor is relative to the window: screen column 15 is 15 - 11 + 1 = 5, and row 8 is 8 - 6
  // + 1 = 3.
  EXPECT_EQ(crt::CursorColumn(), 5);
  EXPECT_EQ(crt::CursorRow(), 3);
  EXPECT_EQ(Cells(pc, 10, 6, 1), " ");
  EXPECT_EQ(Cells(pc, 16, 6, 1), " ");
  EXPECT_EQ(Cells(pc, 11, 5, 5), "     ");
  EXPECT_EQ(Cells(pc, 11, 9, 5), "     ");
  EXPECT_EQ(Cells(pc, 1, 1, 7), "outside");

  crt::Write('T');  // the bottom-right cell: the window scrolls at once
  EXPECT_EQ(Cells(pc, 11, 7, 5), "PQRST");
  EXPECT_EQ(Cells(pc, 11, 8, 5), "     ");
  EXPECT_EQ(crt::CursorColumn(), 1);
  EXPECT_EQ(crt::CursorRow(), 3);
}

TEST(TextConsoleTest, ControlCharacters) {
  frontend::ScriptedPc pc;
  crt::SetWindow(21, 3, 40, 10);
  crt::Write("abc\rX");
  EXPECT_EQ(Cells(pc, 21, 3, 3), "Xbc");
  crt::Write("\nY");  // LF keeps the column
  EXPECT_EQ(Cells(pc, 22, 4, 1), "Y");
  crt::Write("\r\b\bZ");  // BS stops at the window's left edge
  EXPECT_EQ(Cells(pc, 21, 4, 1), "Z");
  crt::Write("\b\b");
  EXPECT_EQ(crt::CursorColumn(), 1);
  EXPECT_EQ(Cells(pc, 21, 4, 1), "Z") << "BS moves without erasing";

  crt::Write('\a');
  EXPECT_EQ(crt::CursorColumn(), 1);
  EXPECT_EQ(Cells(pc, 21, 4, 1), "Z");
  // The bell is a tone, one delay and a tone of 0 hertz, which is silence. ASSERT stops the test
  // here on a wrong count, as the next lines index the list.
  ASSERT_EQ(pc.frontend().tones().size(), 2u);
  EXPECT_GT(pc.frontend().tones()[0].hertz, 0u);
  EXPECT_EQ(pc.frontend().tones()[1].hertz, 0u);
  EXPECT_EQ(pc.frontend().delays().size(), 1u);
}

TEST(TextConsoleTest, LineFeedOnTheBottomRowScrolls) {
  frontend::ScriptedPc pc;
  crt::Write("top");
  crt::MoveCursor(1, 25);
  crt::Write("last\r\n");
  EXPECT_EQ(Cells(pc, 1, 24, 4), "last");
  EXPECT_EQ(Cells(pc, 1, 25, 4), "    ");
  EXPECT_NE(Cells(pc, 1, 1, 3), "top");
}

TEST(TextConsoleTest, WindowCoordinatesAreCheckedAndRelative) {
  frontend::ScriptedPc pc;
  crt::SetWindow(10, 5, 30, 12);
  EXPECT_EQ(crt::CursorColumn(), 1);
  EXPECT_EQ(crt::CursorRow(), 1);
  uint8_t row, column;
  bios::GetCursorPosition(row, column);
  EXPECT_EQ(row, 4);
  EXPECT_EQ(column, 9);

  struct Rect {
    uint8_t left, top, right, bottom;
  };
  // Each rectangle breaks one rule: left or top below 1, right above 80, bottom above 25, left
  // past right, top past bottom. A refused window leaves the old one whole.
  for (Rect bad : {Rect{0, 1, 80, 25}, Rect{1, 0, 80, 25}, Rect{1, 1, 81, 25}, Rect{1, 1, 80, 26},
                   Rect{30, 1, 29, 25}, Rect{1, 12, 80, 11}}) {
    crt::SetWindow(bad.left, bad.top, bad.right, bad.bottom);
    crt::WindowRect window = crt::GetWindow();
    EXPECT_EQ(window.left, 10);
    EXPECT_EQ(window.top, 5);
    EXPECT_EQ(window.right, 30);
    EXPECT_EQ(window.bottom, 12);
  }

  crt::MoveCursor(21, 8);
  EXPECT_EQ(crt::CursorColumn(), 21);
  EXPECT_EQ(crt::CursorRow(), 8);
  // The window is 30 - 10 + 1 = 21 columns by 12 - 5 + 1 = 8 rows, so each of these moves misses
  // it by one and leaves the cursor alone.
  for (auto [c, r] : {std::pair{22, 8}, {21, 9}, {0, 1}, {1, 0}}) {
    crt::MoveCursor(static_cast<uint8_t>(c), static_cast<uint8_t>(r));
    EXPECT_EQ(crt::CursorColumn(), 21);
    EXPECT_EQ(crt::CursorRow(), 8);
  }
  crt::SetWindow(1, 1, 1, 1);  // one cell is a window
  EXPECT_EQ(crt::GetWindow().right, 1);
}

TEST(TextConsoleTest, ClearWindowBlanksOnlyTheWindow) {
  frontend::ScriptedPc pc;
  // 2000 is 80 * 25. The last character scrolls the screen at once and leaves row 25 blank, but
  // the rows checked below are still full.
  for (int i = 0; i < 2000; ++i) crt::Write('#');
  crt::SetWindow(5, 5, 8, 6);
  crt::SetAttribute(0x70);
  crt::MoveCursor(3, 2);
  crt::ClearWindow();
  EXPECT_EQ(Cells(pc, 4, 5, 6), "#    #");
  EXPECT_EQ(Cells(pc, 4, 6, 6), "#    #");
  EXPECT_EQ(Cells(pc, 5, 7, 4), "####");
  EXPECT_EQ(pc.AttributeAt(8, 6), 0x70);
  EXPECT_EQ(crt::CursorColumn(), 1);
  EXPECT_EQ(crt::CursorRow(), 1);
}

TEST(TextConsoleTest, TextColourRule) {
  struct Case {
    uint8_t attribute, colour, result;
  };
  // The result keeps bits 4 to 6 of the old attribute, takes its low four bits from the colour,
  // and sets bit 7 when the colour is above 15, whichever high bit made it so. For 1Eh on 1Eh that
  // is 10h + 0Eh + 80h = 9Eh. A colour of 15 or less clears bit 7, so 87h with 7 gives 07h.
  for (Case c : {Case{0x70, 7, 0x77}, Case{0x70, 15, 0x7F}, Case{0x07, 0x8F, 0x8F},
                 Case{0x70, 0x8F, 0xFF}, Case{0x87, 7, 0x07}, Case{0x07, 0x87, 0x87},
                 Case{0x1E, 0x1E, 0x9E}, Case{0x70, 0x30, 0xF0}, Case{0xF0, 0x00, 0x70}}) {
    frontend::ScriptedPc pc;
    crt::SetAttribute(c.attribute);
    crt::SetTextColour(c.colour);
    EXPECT_EQ(crt::Attribute(), c.result)
        << std::hex << "attribute " << int(c.attribute) << " colour " << int(c.colour);
  }
}

TEST(TextConsoleTest, ReadKeyGivesExtendedKeysAsZeroThenScanCode) {
  frontend::ScriptedPc pc;
  pc.frontend().Type({keystroke::kAltS, keystroke::Letter('a'), keystroke::kUp});
  EXPECT_EQ(crt::ReadKey(), 0);
  EXPECT_TRUE(crt::KeyPressed()) << "the scan code is waiting";
  EXPECT_EQ(crt::ReadKey(), 0x1F);
  EXPECT_EQ(crt::ReadKey(), 'a');
  EXPECT_EQ(crt::ReadKey(), 0);
  EXPECT_EQ(static_cast<uint8_t>(crt::ReadKey()), 0x48);
  EXPECT_FALSE(crt::KeyPressed());
}

void ReadOneKey() {
  crt::Write("go");
  crt::ReadKey();
  crt::Write("not reached");
}

TEST(TextConsoleTest, CtrlBreakEndsTheProgramOnlyWithBreakCheckOn) {
  frontend::ScriptedPc on;
  on.frontend().Type(0x0000);
  EXPECT_EQ(on.Run(ReadOneKey), 255);
  // Column 3 would hold the n of the second text had the program run on past ReadKey.
  EXPECT_EQ(on.TextRow(1).substr(0, 3), "go ");

  frontend::ScriptedPc off;
  crt::SetBreakCheck(false);
  // With the check off, keystroke 0000h reads like an extended key: a zero, then its scan code,
  // which is zero too. Enter follows as the third result.
  off.frontend().Type({0x0000, keystroke::kEnter});
  EXPECT_EQ(crt::ReadKey(), 0);
  EXPECT_EQ(crt::ReadKey(), 0);
  EXPECT_EQ(crt::ReadKey(), '\r');
}

TEST(TextConsoleTest, WritesGoToTheScreenOfTheMode) {
  frontend::ScriptedPc pc;
  bios::SetVideoMode(3);
  crt::Start();
  crt::Write("Hi");
  Memory& memory = pc.machine().memory();
  EXPECT_EQ(memory.Word(0xB800, 0), 0x0700 | 'H');
  EXPECT_EQ(memory.Word(0xB800, 2), 0x0700 | 'i');
  EXPECT_EQ(memory.Word(0xB000, 0), 0x0720);
  EXPECT_EQ(crt::StartupMode(), 3);
  EXPECT_FALSE(crt::SnowCheck()) << "no colour adapter on this PC";
}

TEST(TextConsoleTest, SnowCheckOnlyForAColourAdapterInTextModes) {
  frontend::ScriptedPc colour(MachineSetup{.equipment = 0x0021});
  EXPECT_EQ(crt::StartupMode(), 3);
  EXPECT_TRUE(crt::SnowCheck());

  frontend::ScriptedPc mono;
  EXPECT_FALSE(crt::SnowCheck());
  // Setting the flag by hand first shows that Start works it out afresh and does not keep the old
  // value.
  mono.machine().console().SetSnowCheck(true);
  EXPECT_TRUE(crt::SnowCheck());
  crt::Start();
  EXPECT_FALSE(crt::SnowCheck());
}

TEST(TextConsoleTest, DelayReachesTheFrontend) {
  frontend::ScriptedPc pc;
  crt::Delay(250);
  crt::Delay(40);
  EXPECT_EQ(pc.frontend().delays(), (std::vector<uint16_t>{250, 40}));
  EXPECT_EQ(pc.frontend().milliseconds(), 290u);
}

}  // namespace
}  // namespace pc
