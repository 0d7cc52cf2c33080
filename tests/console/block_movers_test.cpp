// The block movers: direction by the offsets alone, odd counts, and the
// snow-free path that waits for a retrace for every word.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "console/console.h"
#include "console/screen_memory.h"
#include "frontend/scripted/scripted_pc.h"
#include "platform/crt.h"
#include "platform/machine/colour_status_port.h"
#include "platform/machine/port_bus.h"
#include "platform/memory.h"

namespace {

using Bytes = std::vector<uint8_t>;

class BlockMoverTest : public ::testing::Test {
 protected:
  BlockMoverTest() {
    InitToolkit();
    for (int i = 0; i < 16; ++i) screen_[i] = static_cast<uint8_t>(i);
  }

  Bytes ScreenBytes(int count) const { return Bytes(screen_, screen_ + count); }

  frontend::ScriptedPc pc_;
  uint8_t* screen_ = memory::Far(ScreenSegment(), 0);
};

TEST_F(BlockMoverTest, OverlappingMovesWithinTheScreenCopyRightBothWays) {
  MoveToScreen(ScreenAddress(0), ScreenAddress(4), 8);  // upwards: last word first
  EXPECT_EQ(ScreenBytes(12), (Bytes{0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 6, 7}));

  for (int i = 0; i < 16; ++i) screen_[i] = static_cast<uint8_t>(i);
  MoveFromScreen(ScreenAddress(4), ScreenAddress(0), 8);  // downwards: first word first
  EXPECT_EQ(ScreenBytes(12), (Bytes{4, 5, 6, 7, 8, 9, 10, 11, 8, 9, 10, 11}));
}

TEST_F(BlockMoverTest, DirectionFollowsTheSignedOffsetsNotWhereTheBytesLie) {
  // The source lies above the destination, but its offset is the lower one:
  // the words go last to first and the first source word spreads down.
  std::array<uint8_t, 8> buffer = {0, 1, 2, 3, 4, 5, 6, 7};
  MoveToScreen({buffer.data() + 2, 0x0010}, {buffer.data(), 0x0020}, 6);
  EXPECT_EQ(buffer, (std::array<uint8_t, 8>{6, 7, 6, 7, 6, 7, 6, 7}));

  // 8000h is below 0002h as a signed offset: last to first again.
  buffer = {0, 1, 2, 3, 4, 5, 6, 7};
  MoveToScreen({buffer.data() + 2, 0x8000}, {buffer.data(), 0x0002}, 6);
  EXPECT_EQ(buffer, (std::array<uint8_t, 8>{6, 7, 6, 7, 6, 7, 6, 7}));

  // 7FFEh is above FFFEh (-2): first to last, a clean downward copy.
  buffer = {0, 1, 2, 3, 4, 5, 6, 7};
  MoveToScreen({buffer.data() + 2, 0x7FFE}, {buffer.data(), 0xFFFE}, 6);
  EXPECT_EQ(buffer, (std::array<uint8_t, 8>{2, 3, 4, 5, 6, 7, 6, 7}));
}

TEST_F(BlockMoverTest, OddCountsLeaveTheLastByteForwardAndTheFirstBackward) {
  std::array<uint8_t, 5> forward{};
  MoveFromScreen(ScreenAddress(2), {forward.data(), 0}, 5);  // offset 2 > 0
  EXPECT_EQ(forward, (std::array<uint8_t, 5>{2, 3, 4, 5, 0}));

  std::array<uint8_t, 5> backward{};
  MoveFromScreen(ScreenAddress(2), {backward.data(), 0x0100}, 5);  // offset 2 < 100h
  EXPECT_EQ(backward, (std::array<uint8_t, 5>{0, 3, 4, 5, 6}));
}

TEST_F(BlockMoverTest, CountsOfZeroAndOneMoveNothing) {
  std::array<uint8_t, 2> buffer = {0xAA, 0xBB};
  for (uint16_t count : {uint16_t{0}, uint16_t{1}}) {
    MoveToScreen({buffer.data(), 0x0100}, ScreenAddress(0), count);
    MoveToScreen({buffer.data(), 0x0000}, ScreenAddress(2), count);
  }
  EXPECT_EQ(ScreenBytes(4), (Bytes{0, 1, 2, 3}));
}

TEST_F(BlockMoverTest, ToCellsPairsEveryCharacterWithTheAttribute) {
  const CellRow cells = ToCells("ab\xB3", 0x70);
  ASSERT_EQ(cells.ByteCount, 6);
  EXPECT_EQ(Bytes(cells.Bytes.begin(), cells.Bytes.begin() + 6),
            (Bytes{'a', 0x70, 'b', 0x70, 0xB3, 0x70}));
  EXPECT_EQ(ToCells("", 0x07).ByteCount, 0);
}

TEST_F(BlockMoverTest, CellAddressCountsFromOne) {
  EXPECT_EQ(CellAddress(1, 1).Offset, 0);
  EXPECT_EQ(CellAddress(80, 1).Offset, 158);
  EXPECT_EQ(CellAddress(1, 2).Offset, 160);
  EXPECT_EQ(CellAddress(80, 25).Offset, 3998);
  EXPECT_EQ(CellAddress(80, 25).Bytes, memory::Far(ScreenSegment(), 3998));
}

}  // namespace

namespace {

// On a colour adapter in a colour text mode every word waits for a retrace,
// with interrupts off only around its own store or read.
TEST(SnowFreeMoveTest, EveryWordWaitsForARetraceWithInterruptsOffAroundIt) {
  frontend::ScriptedPc pc({.equipment = 0x0021});
  InitToolkit();
  ASSERT_TRUE(crt::SnowCheck());
  ASSERT_EQ(ScreenSegment(), 0xB800);
  pc::PortBus& ports = pc.machine().ports();
  const pc::ColourStatusPort& status = pc.machine().colourStatus();

  ScreenImage image;
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 3);
  RestoreScreen(image);
  EXPECT_EQ(ports.InterruptDisables(), 2000u);
  EXPECT_TRUE(ports.InterruptsEnabled());
  EXPECT_GE(status.reads(), 2 * 2000u);
  const uint8_t* screen = memory::Far(0xB800, 0);
  EXPECT_EQ(screen[2], static_cast<uint8_t>(2 * 3));
  EXPECT_EQ(screen[3999], static_cast<uint8_t>(3999 * 3));

  ScreenImage saved{};
  SaveScreen(saved);
  EXPECT_EQ(saved, image);
  EXPECT_EQ(ports.InterruptDisables(), 4000u);
  EXPECT_TRUE(ports.InterruptsEnabled());
}

TEST(SnowFreeMoveTest, TheMonochromeScreenIsCopiedWithoutWaiting) {
  frontend::ScriptedPc pc;
  InitToolkit();
  ASSERT_FALSE(crt::SnowCheck());
  ScreenImage image{};
  SaveScreen(image);
  RestoreScreen(image);
  EXPECT_EQ(pc.machine().ports().InterruptDisables(), 0u);
  EXPECT_EQ(pc.machine().colourStatus().reads(), 0u);
}

}  // namespace
