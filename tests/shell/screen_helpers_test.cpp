// The shell's screen helpers: the writer's codes and attributes, the line
// drawers, the beep, the key wait, numbers, names and the message line.

#include "shell/screen_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/crt.h"
#include "platform/keystrokes.h"
#include "shell/state.h"
#include "shell_test_support.h"

namespace {

using ScreenHelpersTest = ShellTest;

TEST_F(ScreenHelpersTest, ReverseMarkerLeavesTheLightGreyBackground) {
  crt::SetAttribute(0x07);
  // The doubled backslashes are C++ escapes, so WriteAt gets \W----\RO\W++++. From 0x07 the first
  // \W gives 0x0F, \R then gives 0x70, and the second \W brightens only the foreground, leaving
  // 0x7F.
  WriteAt(10, 4, "\\W----\\RO\\W++++");
  EXPECT_EQ(Cells(4, 10, 18), "----O++++");
  for (int column = 10; column <= 13; ++column) EXPECT_EQ(pc_.AttributeAt(column, 4), 0x0F);
  EXPECT_EQ(pc_.AttributeAt(14, 4), 0x70);
  for (int column = 15; column <= 18; ++column) EXPECT_EQ(pc_.AttributeAt(column, 4), 0x7F);
  EXPECT_EQ(crt::Attribute(), 0x7F);
}

struct WriteCase {
  uint8_t attributeBefore;
  const char* text;
  std::string shown;
  std::vector<uint8_t> attributes;  // one for each character shown
  uint8_t attributeAfter;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of WriteCase.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class WriteAtCodes : public ShellTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteAtCodes, WriteAndSetTheAttribute) {
  const WriteCase& c = GetParam();
  crt::SetAttribute(c.attributeBefore);
  WriteAt(5, 20, c.text);
  // The range includes both ends, so a text starting at column 5 ends at column 4 plus its length:
  // "abc" fills 5 to 7.
  EXPECT_EQ(Cells(20, 5, 4 + static_cast<int>(c.shown.size())), c.shown);
  // The loop runs over the attributes listed, so a case that lists fewer than it shows leaves its
  // last cells unchecked.
  for (std::size_t i = 0; i < c.attributes.size(); ++i)
    EXPECT_EQ(pc_.AttributeAt(5 + static_cast<int>(i), 20), c.attributes[i]) << i;
  // The comparison above stops at the expected length; this blank catches a stray character
  // written after it.
  EXPECT_EQ(pc_.CharacterAt(5 + static_cast<int>(c.shown.size()), 20), ' ');
  EXPECT_EQ(crt::Attribute(), c.attributeAfter);
}

// Worked through for 0x1C: \G keeps the background 0x10 and sets the foreground to 7, giving 0x17,
// and \W sets it to 15, giving 0x1F. From 0x9C, \G also drops bit 7, so the result is again 0x17.
INSTANTIATE_TEST_SUITE_P(
    Codes, WriteAtCodes,
    ::testing::Values(
        // \G and \W change the foreground and clear blink, the background stays.
        WriteCase{0x1C, "a\\Gb\\Wc", "abc", {0x1C, 0x17, 0x1F}, 0x1F},
        WriteCase{0x9C, "\\Gx", "x", {0x17}, 0x17},
        // \H adds blink and keeps the rest.
        WriteCase{0x07, "a\\Hb\\Gc", "abc", {0x07, 0x87, 0x07}, 0x07},
        WriteCase{0x1F, "\\Hz", "z", {0x9F}, 0x9F},
        // \R sets the whole attribute; later codes keep its background.
        WriteCase{0x8F, "\\Ra\\Hb\\Gc", "abc", {0x70, 0xF0, 0x77}, 0x77},
        // \\ writes one backslash, a backslash before anything else drops both.
        WriteCase{0x07, "a\\\\b", "a\\b", {0x07, 0x07, 0x07}, 0x07},
        WriteCase{0x07, "a\\xb\\gc", "abc", {0x07, 0x07, 0x07}, 0x07},
        WriteCase{0x07, "\\\\\\\\", "\\\\", {0x07, 0x07}, 0x07},
        // A lone backslash at the end writes nothing.
        WriteCase{0x07, "ab\\", "ab", {0x07, 0x07}, 0x07}));

TEST_F(ScreenHelpersTest, ColumnOrRowZeroWritesWhereTheCursorStands) {
  WriteAt(10, 3, "ab");
  // "ab" leaves the cursor at column 12 of row 3. A zero in either place makes the other number
  // count for nothing, so c, d and e follow at columns 12, 13 and 14.
  WriteAt(0, 7, "c");
  WriteAt(20, 0, "d");
  WriteAt(0, 0, "e");
  EXPECT_EQ(Cells(3, 10, 14), "abcde");
  // Here "d" would stand if its column were joined to the row 7 of the call before; the next check
  // covers row 0 being taken as row 1.
  EXPECT_EQ(pc_.CharacterAt(20, 7), ' ');
  EXPECT_EQ(pc_.CharacterAt(20, 1), ' ');
}

TEST_F(ScreenHelpersTest, LinesCoverTheirLengthWithJunctionsAtTheEnds) {
  crt::SetAttribute(0x0F);
  // Length 5 from column 3 covers columns 3 to 7: two junctions with three line characters between
  // them. The blanks at 2 and 8 show that nothing is drawn beyond the ends.
  DrawHLine(3, 4, 5);
  EXPECT_EQ(Cells(4, 2, 8), " \xC3\xC4\xC4\xC4\xB4 ");
  // At length 2 the junctions are all there is, with no line character between them.
  DrawHLine(20, 4, 2);
  EXPECT_EQ(Cells(4, 20, 21), "\xC3\xB4");
  DrawVLine(40, 10, 4);
  EXPECT_EQ(pc_.CharacterAt(40, 9), ' ');
  EXPECT_EQ(pc_.CharacterAt(40, 10), 0xC2);
  EXPECT_EQ(pc_.CharacterAt(40, 11), 0xB3);
  EXPECT_EQ(pc_.CharacterAt(40, 12), 0xB3);
  EXPECT_EQ(pc_.CharacterAt(40, 13), 0xC1);
  EXPECT_EQ(pc_.CharacterAt(40, 14), ' ');
  for (int column = 3; column <= 7; ++column) EXPECT_EQ(pc_.AttributeAt(column, 4), 0x0F);
  EXPECT_EQ(pc_.AttributeAt(40, 12), 0x0F);
}

TEST_F(ScreenHelpersTest, BeepSoundsOnlyWhileSoundIsOn) {
  Beep(600, 50);
  const auto& tones = pc_.frontend().tones();
  // One beep is two entries: the tone, and a frequency of 0 that ends it 50 ms later.
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].hertz, 600u);
  EXPECT_EQ(tones[1].hertz, 0u);
  EXPECT_EQ(tones[1].atMilliseconds - tones[0].atMilliseconds, 50u);

  Shell().SoundOn = false;
  // Beep waits out its duration on the scripted clock, so a wait made despite the silence would
  // move this reading on by 400 ms.
  const uint64_t before = pc_.frontend().milliseconds();
  Beep(50, 400);
  EXPECT_EQ(tones.size(), 2u);
  EXPECT_EQ(pc_.frontend().milliseconds(), before) << "no wait without the sound";
}

TEST_F(ScreenHelpersTest, WaitKeyInDropsKeysOutsideTheSet) {
  pc_.frontend().Type({keystroke::Function(1), keystroke::kUp, keystroke::Letter('a'),
                       keystroke::kSpace, keystroke::kEsc, keystroke::kEnter});
  uint8_t key = 0;
  // The order of typing decides, not the order in the set: F1, Up, a and Space are dropped, Esc
  // ends this call, and Enter stays queued for the next one.
  WaitKeyIn(key, {kEnterKey, kEscKey});
  EXPECT_EQ(key, kEscKey);
  WaitKeyIn(key, {kEnterKey});
  EXPECT_EQ(key, kEnterKey);
  EXPECT_EQ(pc_.frontend().KeysLeft(), 0u);
}

TEST_F(ScreenHelpersTest, WaitKeyInTakesExtendedKeysAsScanCodePlus128) {
  // F1 (3Bh) stands for BBh, not for the ';' (3Bh) an ordinary key would give.
  pc_.frontend().Type({keystroke::Make(0x27, ';'), keystroke::Function(1)});
  uint8_t key = 0;
  WaitKeyIn(key, {0x3B | 0x80});
  EXPECT_EQ(key, 0xBB);
  // If the ';' had been accepted for its code 0x3B, the call would have returned early and F1
  // would still be queued.
  EXPECT_EQ(pc_.frontend().KeysLeft(), 0u);
}

TEST_F(ScreenHelpersTest, WaitKeyInWithAnEmptySetReadsNothing) {
  pc_.frontend().Type(keystroke::kEnter);
  uint8_t key = 42;
  // No key can match an empty set, so waiting would never end. The 42 and the Enter still queued
  // show that neither the variable nor the keyboard was touched.
  WaitKeyIn(key, {});
  EXPECT_EQ(key, 42);
  EXPECT_EQ(pc_.frontend().KeysLeft(), 1u);
}

TEST(NumberTextTest, DecimalWithoutLeadingZeros) {
  // Zero still needs one digit, not an empty text; 10 and 800 check that zeros after the first
  // digit are kept, and 65535 is the largest 16-bit value.
  EXPECT_EQ(NumberText(0), "0");
  EXPECT_EQ(NumberText(7), "7");
  EXPECT_EQ(NumberText(10), "10");
  EXPECT_EQ(NumberText(800), "800");
  EXPECT_EQ(NumberText(65535), "65535");
}

TEST_F(ScreenHelpersTest, SetAttrRunGoesOnAtTheStartOfTheNextRow) {
  WriteAt(78, 3, "wxyz");  // wraps: 'y' and 'z' on row 4
  // The current attribute and the cursor get values that differ from those of the run, so the last
  // three checks would notice if SetAttrRun left its own behind.
  crt::SetAttribute(0x0F);
  crt::MoveCursor(10, 10);
  // Four cells from column 79 are columns 79 and 80 of row 3, then 1 and 2 of row 4. The cells on
  // either side, 78 and 3, must keep 0x07.
  SetAttrRun(79, 3, 4, 0x70);
  EXPECT_EQ(pc_.AttributeAt(78, 3), 0x07);
  EXPECT_EQ(pc_.AttributeAt(79, 3), 0x70);
  EXPECT_EQ(pc_.AttributeAt(80, 3), 0x70);
  EXPECT_EQ(pc_.AttributeAt(1, 4), 0x70);
  EXPECT_EQ(pc_.AttributeAt(2, 4), 0x70);
  EXPECT_EQ(pc_.AttributeAt(3, 4), 0x07);
  EXPECT_EQ(Cells(3, 78, 80), "wxy");
  EXPECT_EQ(Cells(4, 1, 2), "z ");
  EXPECT_EQ(crt::Attribute(), 0x0F);
  EXPECT_EQ(crt::CursorColumn(), 10);
  EXPECT_EQ(crt::CursorRow(), 10);
}

class ShowMessageTest : public ShellTest {
 protected:
  // The base constructor has already reset the screen and the shell. Rows full of X and Y make
  // blanked cells distinguishable from untouched ones.
  ShowMessageTest() {
    WriteAt(1, 8, std::string(80, 'X'));
    WriteAt(1, 9, std::string(80, 'Y'));
  }
};

TEST_F(ShowMessageTest, StaysUntilEnterThenColumns34To75AreBlanked) {
  pc_.frontend().Type({keystroke::kEsc, keystroke::Letter('q'), keystroke::kEnter});
  ShowMessage("Memoria insufficiente.");
  // ShowMessage has blanked its columns by the time it returns, so the message can only be read
  // from the frame shown while it waited for the key.
  const pc::TextPicture& shown = LastFrame();
  EXPECT_EQ(Cells(shown, 8, 36, 57), "Memoria insufficiente.");
  // The cell array counts from 0: row 8, column 36 is index 7 * 80 + 35.
  EXPECT_EQ(shown.cells[7 * 80 + 35].attribute, 0x0F);
  EXPECT_EQ(pc_.frontend().KeysLeft(), 0u);

  EXPECT_EQ(Cells(8, 33, 33), "X");
  EXPECT_EQ(Cells(8, 34, 75), std::string(42, ' '));
  EXPECT_EQ(Cells(8, 76, 80), "XXXXX");
}

TEST_F(ShowMessageTest, ALongMessageLeavesItsTailAndWrapsToRow9) {
  pc_.frontend().Type(keystroke::kEnter);
  std::string message;
  for (int i = 0; i < 50; ++i) message += static_cast<char>('a' + i % 26);
  // From column 36, 45 of the 50 characters fit on row 8 and five go on to columns 1 to 5 of row
  // 9. Blanking columns 34 to 75 removes the first 40, so characters 40 to 44 stay at columns 76
  // to 80.
  ShowMessage(message);
  EXPECT_EQ(Cells(8, 34, 75), std::string(42, ' '));
  EXPECT_EQ(Cells(8, 76, 80), message.substr(40, 5));
  EXPECT_EQ(Cells(9, 1, 6), message.substr(45, 5) + "Y");
}

TEST(BaseNameTest, NameWithoutDirectoryAndExtension) {
  EXPECT_EQ(BaseName("C:\\GIF\\PICTURE.GIF"), "PICTURE");
  // A drive's colon ends the directory part just as a backslash does.
  EXPECT_EQ(BaseName("A:X.GIF"), "X");
  EXPECT_EQ(BaseName("C:\\PICS\\A.GIF      "), "A") << "blanks after the extension";
  EXPECT_EQ(BaseName("C:\\V1.0\\README"), "README") << "a dot in the directory";
  // Without its extension the name is ARCHIVE.TAR, and the limit of eight characters then leaves
  // the dot at the end.
  EXPECT_EQ(BaseName("C:\\ARCHIVE.TAR.GIF"), "ARCHIVE.") << "the extension from the last dot";
  EXPECT_EQ(BaseName("LONGERNAME.GIF"), "LONGERNA");
  EXPECT_EQ(BaseName("C:\\GIF\\"), "");
  EXPECT_EQ(BaseName(""), "");
}

}  // namespace
