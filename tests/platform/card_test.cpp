// The Hercules card: what BIOS mode 7 programs, and what the scan-out derives
// from the registers in text and graphics.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "frontend/scripted/scripted_pc.h"
#include "platform/bios.h"
#include "platform/machine/bios_firmware.h"
#include "platform/machine/hercules_card.h"
#include "platform/machine/memory_space.h"
#include "platform/ports.h"

namespace pc {
namespace {

// R0 to R11 in order. R1 is 50h, 80 columns; R6 is 19h, 25 rows; R9 is 0Dh, 14 lines to a row; R10
// and R11 are the cursor shape 0B0Ch.
constexpr std::array<uint8_t, 12> kTextCrtc = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06,
                                               0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C};
// R1 counts words: 2Dh is 45 words, 90 bytes, 720 pixels. R6 is 57h, 87 rows, and R9 of 3 makes
// each 4 lines high: 87 * 4 = 348.
constexpr std::array<uint8_t, 12> kGraphicsCrtc = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02,
                                                   0x57, 0x57, 0x02, 0x03, 0x00, 0x00};

// The index must go out first, as the data port writes to whichever register was selected last.
void WriteCrtc(uint8_t index, uint8_t value) {
  ports::Out(0x3B4, index);
  ports::Out(0x3B5, value);
}

// The card switched to graphics the way the display does it.
void ProgramGraphics(uint8_t modeControl = 0x0A, uint8_t configuration = 0x03) {
  // The switch comes first, because the card ignores the graphics bit of mode control while bit 0
  // here is clear.
  ports::Out(0x3BF, configuration);
  // Graphics with bit 3, the video enable, still off: the screen stays dark while the registers
  // change. The last write turns it on, 0Ah being 02h + 08h.
  ports::Out(0x3B8, 0x02);
  for (uint8_t i = 0; i < kGraphicsCrtc.size(); ++i) WriteCrtc(i, kGraphicsCrtc[i]);
  ports::Out(0x3B8, modeControl);
}

MonitorPicture ScanOut(Machine& machine) {
  MonitorPicture picture;
  machine.ScanOut(picture);
  return picture;
}

TEST(HerculesCardTest, PowerOnIsMode7Text) {
  frontend::ScriptedPc pc;
  const HerculesCard& card = pc.machine().card();
  // 29h includes 08h, video on, and 20h, blinking. The BIOS keeps a copy in the data area at
  // 0040:0065, checked below, since the port itself cannot be read.
  EXPECT_EQ(card.ModeControl(), 0x29);
  EXPECT_EQ(card.Configuration(), 0x00);
  for (uint8_t i = 0; i < 12; ++i) EXPECT_EQ(card.Crtc(i), kTextCrtc[i]) << "R" << int{i};
  for (uint8_t i = 12; i <= 15; ++i) EXPECT_EQ(card.Crtc(i), 0) << "R" << int{i};

  const Memory& memory = pc.machine().memory();
  EXPECT_EQ(memory.Byte(0x40, 0x49), 7);
  EXPECT_EQ(memory.Word(0x40, 0x4A), 80);
  EXPECT_EQ(memory.Word(0x40, 0x4C), 0x1000);
  EXPECT_EQ(memory.Word(0x40, 0x50), 0);
  EXPECT_EQ(memory.Word(0x40, 0x60), 0x0B0C);
  EXPECT_EQ(memory.Word(0x40, 0x63), 0x3B4);
  EXPECT_EQ(memory.Byte(0x40, 0x65), 0x29);
  EXPECT_EQ(memory.Word(0x40, 0x10), 0x0031);
  for (uint16_t cell = 0; cell < 2000; ++cell)
    ASSERT_EQ(memory.Word(0xB000, static_cast<uint16_t>(cell * 2)), 0x0720) << cell;

  MonitorPicture picture = ScanOut(pc.machine());
  ASSERT_EQ(picture.kind, PictureKind::kText);
  EXPECT_EQ(picture.text.columns, 80);
  EXPECT_EQ(picture.text.rows, 25);
  EXPECT_TRUE(picture.text.blinkEnabled);
  EXPECT_TRUE(picture.text.cursorVisible);
  EXPECT_EQ(picture.text.cursorFirstLine, 0x0B);
  EXPECT_EQ(picture.text.cursorLastLine, 0x0C);
}

TEST(HerculesCardTest, Mode7AfterGraphicsShowsTheTextOfPowerOn) {
  frontend::ScriptedPc pc;
  Machine& machine = pc.machine();
  MonitorPicture atPowerOn = ScanOut(machine);
  // The 256 bytes of the BIOS data area, copied before graphics. Mode 7 must bring back the same
  // values, including cursor position and shape.
  std::array<uint8_t, 0x100> dataArea;
  for (uint16_t i = 0; i < 0x100; ++i) dataArea[i] = machine.memory().Byte(0x40, i);

  ProgramGraphics();
  // Fills the whole video memory with a changing pattern, so any cell that the mode set fails to
  // clear shows in the comparison of the pictures.
  for (uint32_t i = 0; i < HerculesCard::kMemorySize; ++i)
    machine.card().videoMemory()[i] = static_cast<uint8_t>(i * 13);
  bios::SetVideoMode(7);

  const HerculesCard& card = machine.card();
  EXPECT_EQ(card.ModeControl(), 0x29);
  EXPECT_EQ(card.Configuration(), 0x03) << "the configuration switch is left as it is";
  for (uint8_t i = 0; i < 12; ++i) EXPECT_EQ(card.Crtc(i), kTextCrtc[i]) << "R" << int{i};
  for (uint16_t i = 0; i < 0x100; ++i) EXPECT_EQ(machine.memory().Byte(0x40, i), dataArea[i]) << i;
  EXPECT_TRUE(ScanOut(machine) == atPowerOn);
}

TEST(HerculesCardTest, GraphicsValuesGiveInterleaved720x348) {
  frontend::ScriptedPc pc;
  uint8_t* video = pc.machine().card().videoMemory();
  // Varies with row and byte, so that swapped banks or a wrong row length show up as wrong values.
  auto pattern = [](int row, int byte) { return static_cast<uint8_t>(row * 7 + byte * 3 + 1); };
  for (int row = 0; row < 348; ++row)
    for (int byte = 0; byte < 90; ++byte)
      video[(row % 4) * 0x2000 + (row / 4) * 90 + byte] = pattern(row, byte);
  // Programmed after the memory is filled: the switch to graphics must leave the video memory
  // alone. Row 5, byte 2 was put at 2000h + 90 + 2, the second bank, and has to come out at 5 * 90
  // + 2 of the picture.
  ProgramGraphics();

  MonitorPicture picture = ScanOut(pc.machine());
  ASSERT_EQ(picture.kind, PictureKind::kGraphics);
  EXPECT_EQ(picture.graphics.width, 720);
  EXPECT_EQ(picture.graphics.height, 348);
  for (int row = 0; row < 348; ++row)
    for (int byte = 0; byte < 90; ++byte)
      ASSERT_EQ(picture.graphics.bits[static_cast<std::size_t>(row * 90 + byte)],
                pattern(row, byte))
          << "row " << row << " byte " << byte;
}

TEST(HerculesCardTest, Page1NeedsBothTheModeBitAndTheSwitch) {
  struct Case {
    uint8_t modeControl, configuration;
    uint8_t shownByte;  // page 0 holds 11h, page 1 holds 22h
  };
  // Page 1 is bit 7 of mode control together with bit 1 of the switch. The last case sets the mode
  // bit but has a switch of 01h, and page 0 stays on view.
  for (Case c : {Case{0x0A, 0x03, 0x11}, Case{0x8A, 0x03, 0x22}, Case{0x8A, 0x01, 0x11}}) {
    frontend::ScriptedPc pc;
    uint8_t* video = pc.machine().card().videoMemory();
    std::fill(video, video + 0x8000, 0x11);
    std::fill(video + 0x8000, video + 0x10000, 0x22);
    ProgramGraphics(c.modeControl, c.configuration);
    MonitorPicture picture = ScanOut(pc.machine());
    ASSERT_EQ(picture.kind, PictureKind::kGraphics);
    EXPECT_EQ(picture.graphics.bits[0], c.shownByte)
        << std::hex << "mode " << int(c.modeControl) << " switch " << int(c.configuration);
    // The last byte of row 347, from the fourth bank, so the page choice is seen to hold for the
    // end of the picture as well as its start.
    EXPECT_EQ(picture.graphics.bits[347 * 90 + 89], c.shownByte);
  }
}

TEST(HerculesCardTest, ModeControlAndSwitchDecideWhatIsShown) {
  struct Case {
    uint8_t modeControl, configuration;
    PictureKind kind;
  };
  // 0Ah asks for graphics, but with the switch at 00h it is shown as text. 02h and 21h lack bit 3,
  // video enable, and are dark in either mode. 29h has no graphics bit, so an open switch alone
  // changes nothing.
  for (Case c : {Case{0x0A, 0x01, PictureKind::kGraphics}, Case{0x0A, 0x00, PictureKind::kText},
                 Case{0x02, 0x03, PictureKind::kDark}, Case{0x21, 0x00, PictureKind::kDark},
                 Case{0x29, 0x03, PictureKind::kText}}) {
    frontend::ScriptedPc pc;
    ports::Out(0x3BF, c.configuration);
    ports::Out(0x3B8, c.modeControl);
    EXPECT_EQ(ScanOut(pc.machine()).kind, c.kind)
        << std::hex << "mode " << int(c.modeControl) << " switch " << int(c.configuration);
  }
}

TEST(HerculesCardTest, GraphicsGeometryIsClampedToTheMonitor) {
  frontend::ScriptedPc pc;
  ProgramGraphics();
  // 40h words are 128 bytes or 1024 pixels, and 70h rows of 4 lines are 448, both past the
  // monitor.
  WriteCrtc(1, 0x40);  // 128 bytes a row
  WriteCrtc(6, 0x70);  // 448 rows
  MonitorPicture picture = ScanOut(pc.machine());
  EXPECT_EQ(picture.graphics.width, 720);
  EXPECT_EQ(picture.graphics.height, 348);

  // Values below the limits are taken as they are: 80 bytes are 640 pixels, 50 * 4 lines are 200.
  // The clamp is an upper bound and not a fixed size.
  WriteCrtc(1, 0x28);  // 80 bytes a row
  WriteCrtc(6, 0x32);  // 50 character rows of 4 lines
  picture = ScanOut(pc.machine());
  EXPECT_EQ(picture.graphics.width, 640);
  EXPECT_EQ(picture.graphics.height, 200);
}

TEST(HerculesCardTest, TextCellsFollowTheStartAddressAndGeometry) {
  frontend::ScriptedPc pc;
  uint8_t* video = pc.machine().card().videoMemory();
  // Each cell holds its own number, low byte as character and high byte as attribute, so a cell on
  // the screen tells which word of memory it came from.
  for (int cell = 0; cell < 4000; ++cell) {
    video[cell * 2] = static_cast<uint8_t>(cell);
    video[cell * 2 + 1] = static_cast<uint8_t>(cell >> 8);
  }
  WriteCrtc(12, 0x00);
  WriteCrtc(13, 0x50);  // from word 80: the second row of memory
  WriteCrtc(1, 40);
  WriteCrtc(6, 10);
  MonitorPicture picture = ScanOut(pc.machine());
  ASSERT_EQ(picture.kind, PictureKind::kText);
  EXPECT_EQ(picture.text.columns, 40);
  EXPECT_EQ(picture.text.rows, 10);
  EXPECT_EQ(picture.text.cells[0], (TextCell{80, 0}));
  // Row 1 begins at word 80 + 40 = 120, so rows follow one another at the programmed width and not
  // at 80. The last cell is 80 + 399 = 479 or 01DFh: character DFh, attribute 1.
  EXPECT_EQ(picture.text.cells[40], (TextCell{120, 0}));
  EXPECT_EQ(picture.text.cells[399], (TextCell{static_cast<uint8_t>(479), 1}));
  EXPECT_EQ(picture.text.cells[400], (TextCell{0, 0})) << "cells beyond the screen are blank";

  WriteCrtc(1, 100);
  WriteCrtc(6, 40);
  picture = ScanOut(pc.machine());
  EXPECT_EQ(picture.text.columns, 80);
  EXPECT_EQ(picture.text.rows, 25);
}

TEST(HerculesCardTest, CursorFollowsR14R15AndItsShape) {
  struct Case {
    uint16_t shape;
    uint16_t address;  // R14:R15
    bool visible;
    uint8_t row, column;
  };
  for (Case c :
       {Case{0x0B0C, 0, true, 0, 0}, Case{0x0B0C, 81, true, 1, 1}, Case{0x0B0C, 1999, true, 24, 79},
        Case{0x0B0C, 2000, false, 0, 0}, Case{0x2000, 81, false, 0, 0},
        Case{0x200C, 0, false, 0, 0}, Case{0x0607, 5, true, 0, 5}, Case{0x4B0C, 5, true, 0, 5},
        Case{0x0D0D, 5, true, 0, 5}, Case{0x0E0F, 5, false, 0, 0}}) {
    frontend::ScriptedPc pc;
    WriteCrtc(10, static_cast<uint8_t>(c.shape >> 8));
    WriteCrtc(11, static_cast<uint8_t>(c.shape));
    WriteCrtc(14, static_cast<uint8_t>(c.address >> 8));
    WriteCrtc(15, static_cast<uint8_t>(c.address));
    TextPicture text = ScanOut(pc.machine()).text;
    SCOPED_TRACE(testing::Message() << std::hex << "shape " << c.shape << " at " << c.address);
    EXPECT_EQ(text.cursorVisible, c.visible);
    // Position and shape are compared only for a visible cursor; the zeros in the hidden cases are
    // fillers.
    if (c.visible) {
      EXPECT_EQ(text.cursorRow, c.row);
      EXPECT_EQ(text.cursorColumn, c.column);
      EXPECT_EQ(text.cursorFirstLine, (c.shape >> 8) & 0x1F);
      EXPECT_EQ(text.cursorLastLine, c.shape & 0x1F);
    }
  }
}

TEST(HerculesCardTest, BiosHiddenCursorShapeHidesIt) {
  frontend::ScriptedPc pc;
  // The same hiding as in the test above, reached through the BIOS call, followed by a normal
  // shape to show that it can be undone.
  bios::SetCursorShape(0x2000);
  EXPECT_FALSE(ScanOut(pc.machine()).text.cursorVisible);
  bios::SetCursorShape(0x0B0C);
  EXPECT_TRUE(ScanOut(pc.machine()).text.cursorVisible);
}

TEST(HerculesCardTest, BlinkFollowsModeControlBit5) {
  frontend::ScriptedPc pc;
  // Both values have video on and differ in 20h alone, so nothing but the blink bit can change the
  // result.
  ports::Out(0x3B8, 0x08);
  EXPECT_FALSE(ScanOut(pc.machine()).text.blinkEnabled);
  ports::Out(0x3B8, 0x28);
  EXPECT_TRUE(ScanOut(pc.machine()).text.blinkEnabled);
}

TEST(HerculesCardTest, PortsReadAsTheCardAnswers) {
  frontend::ScriptedPc pc;
  WriteCrtc(14, 0x12);
  ports::Out(0x3B4, 14);
  EXPECT_EQ(ports::In(0x3B5), 0x12);
  // Even ports in the range select a register and odd ones carry its data, so 3B0h and 3B1h act as
  // 3B4h and 3B5h do.
  ports::Out(0x3B0, 15);  // the 6845 is decoded at 3B0h-3B7h
  ports::Out(0x3B1, 0x34);
  EXPECT_EQ(pc.machine().card().Crtc(15), 0x34);
  // A register number that does not exist can be selected, but the write is lost and the read
  // gives FFh.
  ports::Out(0x3B4, 20);  // past R17
  ports::Out(0x3B5, 0x99);
  EXPECT_EQ(ports::In(0x3B5), 0xFF);
  EXPECT_EQ(ports::In(0x3B8), 0xFF) << "mode control is write-only";
  EXPECT_EQ(ports::In(0x3BF), 0xFF) << "the configuration switch is write-only";

  // Every wait on a status bit, for it set or clear, ends after a read or two.
  for (uint8_t bit : {uint8_t{0x01}, uint8_t{0x08}, uint8_t{0x80}}) {
    // One count for both loops: at most two reads may find the bit set, and five in all may pass
    // before it is seen set again. The bounds turn a stuck bit into a failure where the loop would
    // otherwise never end.
    int reads = 0;
    while (ports::In(0x3BA) & bit) ASSERT_LT(++reads, 3);
    while (!(ports::In(0x3BA) & bit)) ASSERT_LT(++reads, 6);
  }
}

}  // namespace
}  // namespace pc
