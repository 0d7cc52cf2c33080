// The parameters panel and the hot keys, on the main screen.

#include "shell/params.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/crt.h"
#include "platform/keystrokes.h"
#include "shell/program.h"
#include "shell/state.h"
#include "shell_test_support.h"

namespace {

using keystroke::kAltD;
using keystroke::kAltS;
using keystroke::kAltV;
using keystroke::kDown;
using keystroke::kEnter;
using keystroke::kEsc;
using keystroke::kLeft;
using keystroke::kRight;
using keystroke::kUp;

// HandleHotKey takes the bare scan code, while the keystroke constants are the 16-bit keys that
// the tests type into the panel.
constexpr uint8_t kAltSScan = 0x1F;
constexpr uint8_t kAltDScan = 0x20;
constexpr uint8_t kAltVScan = 0x2F;

class ParamsTest : public ShellTest {
 protected:
  ParamsTest() {
    DrawMainScreen();
    crt::SetAttribute(0x07);  // as the selector leaves it after drawing its list
  }

  // Opens the panel with the keys that follow typed.
  void Panel(std::initializer_list<uint16_t> keys) {
    // The keys are typed ahead because HandleHotKey returns only when the panel closes. Settings
    // and row stay in Shell() between calls, so a second Panel in a test goes on from where the
    // first ended.
    pc_.frontend().Type(keys);
    HandleHotKey(kAltSScan);
    EXPECT_EQ(pc_.frontend().KeysLeft(), 0u) << "the panel ended on its last key";
  }

  // The column of the reverse-video step of a bar, 0 for none.
  int MarkedStep(const pc::TextPicture& shown, int row) const {
    for (int column = 17; column <= 25; ++column)
      if (CellAt(shown, column, row).attribute == 0x70) return column;
    return 0;
  }
  int MarkedStep(int row) { return MarkedStep(Shown(), row); }
  uint8_t LabelAttribute(const pc::TextPicture& shown, int column, int row) const {
    return CellAt(shown, column, row).attribute;
  }

  // A reference to the live settings, so each call sees what the last key changed.
  const ImageSettings& settings() const { return Shell().Settings; }
};

TEST_F(ParamsTest, PanelShowsItsHelpAndHighlightsTheCurrentRow) {
  // The last recorded frame is the one in which the open panel waited for Esc. Later checks
  // without a frame read the screen after the panel has closed.
  Panel({kEsc});
  const pc::TextPicture& during = LastFrame();
  EXPECT_EQ(Cells(during, 8, 36, 67), "Usare i tasti cursore o <ALT-D>.");
  EXPECT_EQ(LabelAttribute(during, 36, 8), 0x0F);
  for (int column = 3; column <= 14; ++column) {
    EXPECT_EQ(LabelAttribute(during, column, 5), 0x70) << column;
    for (int row = 6; row <= 8; ++row) EXPECT_EQ(LabelAttribute(during, column, row), 0x07);
  }
  EXPECT_EQ(LabelAttribute(during, 15, 5), 0x07) << "the highlight ends at column 14";
  EXPECT_EQ(LabelAttribute(during, 2, 5), 0x0F);

  EXPECT_EQ(Cells(8, 36, 77), std::string(42, ' '));
  EXPECT_EQ(Cells(8, 78, 80), Cp437("  │"));
}

TEST_F(ParamsTest, AfterThePanelTheLabelAreasAreLightGrey) {
  // Before: blanks and labels in 0Fh, 7Fh and 77h from the main screen's texts.
  ASSERT_EQ(pc_.AttributeAt(3, 6), 0x7F);
  // These two checks make sure the label areas do start in other colours; otherwise the loop below
  // could pass without the panel having written anything.
  ASSERT_EQ(pc_.AttributeAt(8, 7), 0x77);
  Panel({kDown, kEnter});
  for (int row = 5; row <= 8; ++row)
    for (int column = 3; column <= 14; ++column)
      EXPECT_EQ(pc_.AttributeAt(column, row), 0x07) << column << "," << row;
  EXPECT_EQ(Cp437("  Luminosità "), Cells(5, 2, 14));
}

TEST_F(ParamsTest, ValuesStopAtTheirBounds) {
  // Six Rights are two more than needed to get from 0 to 4, and five Lefts one more than to -4.
  // The marks then stand at 21 + 4 = 25 and 21 - 4 = 17.
  Panel({kRight, kRight, kRight, kRight, kRight, kRight, kDown, kLeft, kLeft, kLeft, kLeft, kLeft,
         kEsc});
  EXPECT_EQ(settings().Brightness, 4);
  EXPECT_EQ(settings().Contrast, -4);
  EXPECT_EQ(MarkedStep(5), 25);
  EXPECT_EQ(MarkedStep(6), 17);
  EXPECT_EQ(Cells(5, 17, 25), "----O++++") << "the steps' characters never change";

  // Right raises Contrasto from -4 to -3; after Up, Left lowers Luminosità from 4 to 3.
  Panel({kRight, kUp, kLeft, kEnter});  // the panel opens on Contrasto again
  EXPECT_EQ(settings().Brightness, 3);
  EXPECT_EQ(settings().Contrast, -3);
}

TEST_F(ParamsTest, EveryStepOfTheBarShowsItsValue) {
  for (int value = -4; value <= 4; ++value) {
    // DrawBar leaves 7Fh behind, so the attribute is set again to start each pass alike.
    crt::SetAttribute(0x07);
    DrawBar(static_cast<int16_t>(value), 12);
    EXPECT_EQ(Cells(12, 17, 25), "----O++++");
    const int marked = 21 + value;
    for (int column = 17; column <= 25; ++column) {
      // At -4 the mark is on column 17 and no step is white; at 4 it is on 25 and no step is 7Fh.
      const uint8_t expected = column < marked ? 0x0F : column == marked ? 0x70 : 0x7F;
      EXPECT_EQ(pc_.AttributeAt(column, 12), expected) << value << " at " << column;
    }
    EXPECT_EQ(crt::Attribute(), 0x7F) << "\\W after the marked step";
  }
}

TEST_F(ParamsTest, LeftAndRightBothToggleAZoomFlag) {
  // The first Left switches Zoom X off, and Right on the next row switches Zoom Y off.
  Panel({kDown, kDown, kLeft, kDown, kRight, kEsc});
  EXPECT_FALSE(settings().AutoZoomX);
  EXPECT_FALSE(settings().AutoZoomY);
  // The two blanks matter: "No" has to cover the whole of "Auto".
  EXPECT_EQ(Cells(7, 17, 20), "No  ");
  EXPECT_EQ(Cells(8, 17, 20), "No  ");

  // The panel opens on Zoom Y, where it was left, so the first Left switches that one back on.
  Panel({kLeft, kUp, kLeft, kLeft, kEsc});
  EXPECT_TRUE(settings().AutoZoomY);
  EXPECT_FALSE(settings().AutoZoomX) << "two Lefts bring it back";
  EXPECT_EQ(Cells(8, 17, 20), "Auto");
}

TEST_F(ParamsTest, UpAndDownWrapAroundTheRows) {
  // From row 0, Up goes to 3; the next panel opens there and Down goes back to 0.
  Panel({kUp, kEsc});
  EXPECT_EQ(Shell().ParamRow, 3);
  EXPECT_EQ(LabelAttribute(LastFrame(), 3, 8), 0x70) << "Zoom Y highlighted";
  Panel({kDown, kEsc});
  EXPECT_EQ(Shell().ParamRow, 0);
  EXPECT_EQ(LabelAttribute(LastFrame(), 3, 5), 0x70);
}

TEST_F(ParamsTest, AltDInThePanelResetsAndKeepsTheRowAndThePanel) {
  // Brightness 1, contrast -1 and Zoom X off are all undone by Alt-D. The Left after it then
  // switches Zoom X off again, which shows both that the panel is still open and that its row has
  // not moved.
  Panel({kRight, kDown, kLeft, kDown, kLeft, kAltD, kLeft, kEsc});
  EXPECT_EQ(settings().Brightness, 0);
  EXPECT_EQ(settings().Contrast, 0);
  EXPECT_TRUE(settings().AutoZoomY);
  EXPECT_FALSE(settings().AutoZoomX) << "Left after Alt-D on the same row, Zoom X";
  EXPECT_EQ(Shell().ParamRow, 2);
}

TEST_F(ParamsTest, AltSAndAltVInThePanelDoNothing) {
  Panel({kRight, kAltS, kAltV, keystroke::Letter('x'), keystroke::kSpace, keystroke::Function(1),
         kEnter});
  // The value set by the first Right shows that none of the ignored keys changed or reset it.
  EXPECT_EQ(settings().Brightness, 1);
  EXPECT_TRUE(Shell().SoundOn);
  EXPECT_TRUE(pc_.frontend().tones().empty());
}

TEST_F(ParamsTest, EscAndEnterKeepTheChanges) {
  Panel({kLeft, kEsc});
  EXPECT_EQ(settings().Brightness, -1);
  Panel({kLeft, kEnter});
  EXPECT_EQ(settings().Brightness, -2);
  EXPECT_EQ(MarkedStep(5), 19);
}

TEST_F(ParamsTest, AltVSwitchesTheSoundAndBeepsOnlyWhenSwitchedOn) {
  // The sound starts switched on, so the first call turns it off and must stay silent.
  HandleHotKey(kAltVScan);
  EXPECT_FALSE(Shell().SoundOn);
  EXPECT_TRUE(pc_.frontend().tones().empty());

  HandleHotKey(kAltVScan);
  EXPECT_TRUE(Shell().SoundOn);
  const auto& tones = pc_.frontend().tones();
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].hertz, 600u);
  EXPECT_EQ(tones[1].hertz, 0u);
  EXPECT_EQ(tones[1].atMilliseconds - tones[0].atMilliseconds, 50u);
}

TEST_F(ParamsTest, AltDInTheListRedrawsTheDefaultsAtOnce) {
  Panel({kLeft, kDown, kRight, kDown, kLeft, kEsc});
  // Checks that the bar has really moved off its default before Alt-D is tried.
  ASSERT_EQ(MarkedStep(5), 20);
  HandleHotKey(kAltDScan);
  EXPECT_EQ(settings().Brightness, 0);
  EXPECT_EQ(settings().Contrast, 0);
  EXPECT_TRUE(settings().AutoZoomX);
  EXPECT_EQ(MarkedStep(5), 21);
  EXPECT_EQ(MarkedStep(6), 21);
  EXPECT_EQ(Cells(7, 17, 20), "Auto");
  EXPECT_EQ(Shell().ParamRow, 2) << "the panel's row stays";
  EXPECT_EQ(pc_.AttributeAt(3, 7), 0x07) << "no row highlighted: the panel is not open";
}

TEST_F(ParamsTest, OtherScanCodesDoNothing) {
  const pc::TextPicture before = Shown();
  // The element type is spelled out because a plain list of these literals would hold ints.
  for (uint8_t scan : std::initializer_list<uint8_t>{0x3B, 0x48, 0x1E, 0x00, 0xFF})
    HandleHotKey(scan);
  EXPECT_EQ(Shown(), before);
  EXPECT_TRUE(pc_.frontend().tones().empty());
}

}  // namespace
