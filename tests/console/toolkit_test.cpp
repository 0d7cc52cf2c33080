// Where the text screen lies, the whole screen saved and restored, and the
// cursor shape.

#include <gtest/gtest.h>

#include <cstdint>

#include "console/console.h"
#include "frontend/scripted/scripted_pc.h"
#include "platform/bios.h"
#include "platform/crt.h"
#include "platform/machine/machine.h"
#include "platform/memory.h"
#include "platform/monitor.h"

namespace {

// Reads the picture the machine puts on its monitor, not the toolkit's own variables. Only the
// text part is returned, so the machine must be in a text mode.
pc::TextPicture Shown(frontend::ScriptedPc& pc) {
  pc::MonitorPicture picture;
  pc.machine().ScanOut(picture);
  return picture.text;
}

TEST(ToolkitTest, MonochromeTextModeGivesTheMonochromeScreenAndCursor) {
  frontend::ScriptedPc pc;
  InitToolkit();
  EXPECT_EQ(ScreenSegment(), 0xB000);
  EXPECT_EQ(NormalCursor(), 0x0B0C);
}

TEST(ToolkitTest, TheColourTextModesGiveTheColourScreenAndCursor) {
  for (uint8_t mode : {uint8_t{2}, uint8_t{3}}) {
    SCOPED_TRACE(int(mode));
    frontend::ScriptedPc pc({.equipment = 0x0021});  // an 80x25 colour adapter
    bios::SetVideoMode(mode);
    // Run again after the mode change, so that the startup mode is the one just set before
    // InitToolkit looks at the screen.
    crt::Start();
    ASSERT_EQ(crt::StartupMode(), mode);
    InitToolkit();
    EXPECT_EQ(ScreenSegment(), 0xB800);
    EXPECT_EQ(NormalCursor(), 0x0607);
  }
}

TEST(ToolkitTest, SaveAndRestoreCoverTheWholeScreen) {
  frontend::ScriptedPc pc;
  InitToolkit();
  uint8_t* screen = memory::Far(ScreenSegment(), 0);
  // As 7 is odd, the pattern repeats only after 256 bytes, so bytes copied a few places off would
  // be noticed.
  for (int i = 0; i < 4000; ++i) screen[i] = static_cast<uint8_t>(i * 7 + 3);

  ScreenImage image{};
  SaveScreen(image);
  for (std::size_t i = 0; i < image.size(); ++i)
    ASSERT_EQ(image[i], static_cast<uint8_t>(i * 7 + 3)) << i;

  // Overwritten first, so the bytes found afterwards can only come from the image.
  for (int i = 0; i < 4000; ++i) screen[i] = 0x20;
  RestoreScreen(image);
  for (int i = 0; i < 4000; ++i) ASSERT_EQ(screen[i], static_cast<uint8_t>(i * 7 + 3)) << i;
}

TEST(ToolkitTest, RestoringABufferNeverSavedWritesWhatItHolds) {
  frontend::ScriptedPc pc;
  InitToolkit();
  ScreenImage image{};
  image[0] = 'A';
  image[3999] = 0x8F;
  RestoreScreen(image);
  EXPECT_EQ(pc.CharacterAt(1, 1), 'A');
  EXPECT_EQ(pc.AttributeAt(1, 1), 0);
  EXPECT_EQ(pc.CharacterAt(40, 13), 0);
  // Column 80 of row 25 has its attribute at 24 * 160 + 79 * 2 + 1 = 3999, the last byte of the
  // image.
  EXPECT_EQ(pc.AttributeAt(80, 25), 0x8F);
}

TEST(ToolkitTest, CursorShapeHidesAndShowsTheCursor) {
  frontend::ScriptedPc pc;
  InitToolkit();
  SetCursorShape(kHiddenCursor);
  EXPECT_FALSE(Shown(pc).cursorVisible);
  SetCursorShape(NormalCursor());
  const pc::TextPicture shown = Shown(pc);
  EXPECT_TRUE(shown.cursorVisible);
  EXPECT_EQ(shown.cursorFirstLine, 11);
  EXPECT_EQ(shown.cursorLastLine, 12);
}

}  // namespace
