// The ImageBuffer's DOS block and the card's mode switching.

#include <gtest/gtest.h>

#include <cstring>

#include "display/display.h"
#include "display/render_state.h"
#include "frontend/scripted/scripted_pc.h"
#include "platform/bios.h"
#include "platform/machine/dos_kernel.h"
#include "platform/machine/hercules_card.h"
#include "platform/machine/machine.h"
#include "platform/machine/memory_space.h"

namespace {

// The values expected in registers R0 to R11, the index being the register number.
constexpr uint8_t kCrtc[12] = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02,
                               0x57, 0x57, 0x02, 0x03, 0x00, 0x00};

TEST(CardModesTest, GraphicsModeProgramsTheCardClearsBothPagesAndShowsPageZero) {
  frontend::ScriptedPc pc;
  pc::Machine& machine = pc.machine();
  // The full 64 KB is filled with a nonzero byte, so the zeros found later prove that the mode
  // switch cleared both pages.
  std::memset(machine.memory().Far(0xB000, 0), 0xA5, 0x10000);
  GraphicsModeOn();
  const pc::HerculesCard& card = machine.card();
  EXPECT_EQ(card.Configuration(), 0x03);
  EXPECT_EQ(card.ModeControl(), 0x0A);
  for (uint8_t i = 0; i < 12; ++i) EXPECT_EQ(card.Crtc(i), kCrtc[i]) << "R" << int{i};
  const uint8_t* video = machine.memory().Far(0xB000, 0);
  EXPECT_TRUE(std::all_of(video, video + 0x10000, [](uint8_t b) { return b == 0; }));
  // The byte at 0040:0065 must agree with the value in the card's mode control register.
  EXPECT_EQ(machine.memory().Byte(0x0040, 0x0065), 0x0A);
  pc::MonitorPicture picture;
  machine.ScanOut(picture);
  ASSERT_EQ(picture.kind, pc::PictureKind::kGraphics);
  EXPECT_EQ(picture.graphics.width, 720);
  EXPECT_EQ(picture.graphics.height, 348);
}

TEST(CardModesTest, TextModeIsTheBiosMonochromeModeAndLeavesTheSwitch) {
  frontend::ScriptedPc pc;
  GraphicsModeOn();
  // Graphics mode comes first so that there is something to leave; the configuration it set must
  // survive the return to text.
  TextModeOn();
  EXPECT_EQ(bios::GetVideoMode(), 7);
  EXPECT_EQ(pc.machine().card().Configuration(), 0x03);
  pc::MonitorPicture picture;
  pc.machine().ScanOut(picture);
  EXPECT_EQ(picture.kind, pc::PictureKind::kText);
}

TEST(ImageBufferTest, TheBlockIs3751ParagraphsAndGoesBack) {
  frontend::ScriptedPc pc({.freeParagraphs = 4000});
  const pc::DosMemory& memory = pc.machine().dos().memory();
  ASSERT_EQ(AllocImageBuffer(), 0);
  ASSERT_EQ(memory.BlocksInUse().size(), 1u);
  // 3751 paragraphs are 60016 bytes, one paragraph more than the 60000 of 600 rows of 100 bytes.
  EXPECT_EQ(memory.BlocksInUse()[0].paragraphs, 3751);
  EXPECT_EQ(memory.BlocksInUse()[0].segment, ImageBufferSegment());
  FreeImageBuffer();
  EXPECT_TRUE(memory.BlocksInUse().empty());
}

TEST(ImageBufferTest, TooLittleMemoryGivesDosErrorCode) {
  // One paragraph too few: 3750 would hold exactly 60000 bytes, but the request is for 3751. DOS
  // reports insufficient memory as error 8, and no block may be left behind.
  frontend::ScriptedPc pc({.freeParagraphs = 3750});
  EXPECT_EQ(AllocImageBuffer(), 8);
  EXPECT_TRUE(pc.machine().dos().memory().BlocksInUse().empty());
}

}  // namespace
