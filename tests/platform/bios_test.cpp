// The BIOS: cursor services, the keyboard buffer, the colour text modes and
// the equipment word.

#include "platform/bios.h"

#include <gtest/gtest.h>

#include "frontend/scripted/scripted_pc.h"
#include "platform/keystrokes.h"
#include "platform/machine/hercules_card.h"
#include "platform/machine/memory_space.h"

namespace pc {
namespace {

TEST(BiosTest, CursorShapeAndPositionReachTheCardAndTheDataArea) {
  frontend::ScriptedPc pc;
  const HerculesCard& card = pc.machine().card();
  const Memory& memory = pc.machine().memory();
  // The high byte is the first scan line and goes to R10, the low byte the last and goes to R11.
  // The data area keeps the two as one word at 0040:0060.
  bios::SetCursorShape(0x2000);
  EXPECT_EQ(card.Crtc(10), 0x20);
  EXPECT_EQ(card.Crtc(11), 0x00);
  EXPECT_EQ(memory.Word(0x40, 0x60), 0x2000);

  bios::SetCursorPosition(24, 79);
  // The card takes one cell number, 24 * 80 + 79 = 1999 or 07CFh, high byte in R14. The data area
  // keeps column and row apart, the column first, the reverse of the argument order.
  EXPECT_EQ(card.Crtc(14) << 8 | card.Crtc(15), 24 * 80 + 79);
  EXPECT_EQ(memory.Byte(0x40, 0x50), 79);
  EXPECT_EQ(memory.Byte(0x40, 0x51), 24);
  uint8_t row, column;
  bios::GetCursorPosition(row, column);
  EXPECT_EQ(row, 24);
  EXPECT_EQ(column, 79);
}

TEST(BiosTest, KeyboardBufferHoldsFifteenKeystrokes) {
  frontend::ScriptedPc pc;
  Machine& machine = pc.machine();
  // Around the ring twice, so that head and tail wrap past 003Dh.
  for (int round = 0; round < 2; ++round) {
    // Sixteen words lie between 001Eh and 003Dh, and equal head and tail mean empty, so one slot
    // has to stay free. The keys differ, which checks their order too.
    for (uint16_t i = 0; i < 15; ++i) ASSERT_TRUE(machine.TypeKey(0x1E00 + i)) << i;
    EXPECT_FALSE(machine.TypeKey(0x3920)) << "the 16th slot is never used";
    for (uint16_t i = 0; i < 15; ++i) {
      uint16_t key;
      ASSERT_TRUE(bios::PeekKeystroke(key));
      EXPECT_EQ(key, 0x1E00 + i);
      EXPECT_EQ(bios::ReadKeystroke(), 0x1E00 + i);
    }
    EXPECT_FALSE(machine.KeyWaiting());
    // With the fifteen above this makes 16 keys, one full turn of the ring in each round.
    machine.TypeKey(0x1C0D);  // one more, to move the ring on
    EXPECT_EQ(bios::ReadKeystroke(), 0x1C0D);
  }
  uint16_t head = machine.memory().Word(0x40, 0x1A);
  EXPECT_GE(head, 0x1E);
  EXPECT_LT(head, 0x3E);
  // An empty buffer has head equal to tail, wherever in the ring the two stand.
  EXPECT_EQ(head, machine.memory().Word(0x40, 0x1C));
}

TEST(BiosTest, ReadKeystrokeWaitsThroughTheFrontend) {
  frontend::ScriptedPc pc;
  // The key waits in the frontend and not in the BIOS buffer, so the read finds the buffer empty
  // and has to let the frontend deliver it.
  pc.frontend().Type(keystroke::kAltS);
  EXPECT_EQ(bios::ReadKeystroke(), keystroke::kAltS);
  EXPECT_EQ(pc.frontend().KeysLeft(), 0u);
}

TEST(BiosTest, ColourTextModesUseB800) {
  for (uint8_t mode : {uint8_t{2}, uint8_t{3}}) {
    frontend::ScriptedPc pc;
    Memory& memory = pc.machine().memory();
    // A mark that the mode set must overwrite with 0720h, a blank in attribute 07h.
    memory.SetWord(0xB800, 0, 0x1234);
    bios::SetVideoMode(mode);
    EXPECT_EQ(bios::GetVideoMode(), mode);
    EXPECT_EQ(memory.Word(0x40, 0x60), 0x0607);
    for (uint16_t cell = 0; cell < 2000; ++cell)
      ASSERT_EQ(memory.Word(0xB800, static_cast<uint16_t>(cell * 2)), 0x0720);

    // The monochrome card shows the colour screen as best it can: as text.
    memory.SetWord(0xB800, 0, 0x0741);
    bios::SetCursorPosition(1, 2);
    MonitorPicture picture;
    pc.machine().ScanOut(picture);
    ASSERT_EQ(picture.kind, PictureKind::kText);
    EXPECT_EQ(picture.text.cells[0], (TextCell{'A', 0x07}));
    EXPECT_TRUE(picture.text.cursorVisible);
    EXPECT_EQ(picture.text.cursorRow, 1);
    EXPECT_EQ(picture.text.cursorColumn, 2);
  }
}

TEST(BiosTest, ModeSetWithBit7KeepsTheScreenAndUnknownModesChangeNothing) {
  frontend::ScriptedPc pc;
  Memory& memory = pc.machine().memory();
  memory.SetWord(0xB000, 0, 0x7041);
  // 87h is mode 7 with bit 7 set. The bit suppresses the clearing and is not part of the mode
  // reported afterwards.
  bios::SetVideoMode(0x87);
  EXPECT_EQ(memory.Word(0xB000, 0), 0x7041);
  EXPECT_EQ(bios::GetVideoMode(), 7);

  bios::SetVideoMode(0x13);
  EXPECT_EQ(bios::GetVideoMode(), 7);
  EXPECT_EQ(memory.Word(0xB000, 0), 0x7041);
}

TEST(BiosTest, EquipmentWordComesFromTheSetup) {
  frontend::ScriptedPc pc(MachineSetup{.equipment = 0x4071});
  EXPECT_EQ(bios::EquipmentList(), 0x4071);
  EXPECT_EQ(pc.machine().memory().Word(0x40, 0x10), 0x4071);
}

TEST(BiosTest, PowerOnModeFollowsTheVideoAdapterBits) {
  struct Case {
    uint16_t equipment;
    uint8_t mode;
  };
  // Bits 4 and 5 decide: 30h and 00h give mode 7, 20h and 10h give mode 3. The mode is chosen at
  // power-on, hence a new PC for each case.
  for (Case c : {Case{0x0031, 7}, Case{0x0021, 3}, Case{0x0011, 3}, Case{0x0001, 7}}) {
    frontend::ScriptedPc pc(MachineSetup{.equipment = c.equipment});
    EXPECT_EQ(bios::GetVideoMode(), c.mode) << std::hex << c.equipment;
  }
}

}  // namespace
}  // namespace pc
