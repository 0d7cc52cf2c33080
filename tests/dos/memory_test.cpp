// DOS memory blocks.

#include <gtest/gtest.h>

#include "dos_test_support.h"

namespace pc {
namespace {

using dos_test::DosPc;
using dos_test::TempTree;

constexpr uint16_t kImageBuffer = 3751;

class MemoryTest : public testing::Test {
 protected:
  TempTree tree_;
};

TEST_F(MemoryTest, TheImageBufferNeedsAllItsParagraphs) {
  // One paragraph short, an exact fit, and room to spare: 3750 is refused, 3751 leaves 0 and 32768
  // leaves 29017.
  for (uint16_t free : {uint16_t{kImageBuffer - 1}, kImageBuffer, uint16_t{0x8000}}) {
    DosPc pc(tree_.root(), {.freeParagraphs = free});
    uint16_t segment = 0;
    uint16_t error = dos::AllocateMemory(kImageBuffer, segment);
    EXPECT_EQ(error, free < kImageBuffer ? dos::kInsufficientMemory : dos::kOk) << free;
    // A refused request takes nothing.
    EXPECT_EQ(pc.dos().memory().FreeParagraphs(), error == dos::kOk ? free - kImageBuffer : free);
    if (error == dos::kOk) {
      EXPECT_EQ(pc.dos().memory().FindBlock(kImageBuffer), segment);
      // Segments count paragraphs, so the sum is the first one past the block; it may equal
      // 0xA000, where video memory begins.
      EXPECT_LE(segment + kImageBuffer, 0xA000);
    }
  }
}

TEST_F(MemoryTest, BlocksAreGivenBackAndReusedFirstFit) {
  DosPc pc(tree_.root(), {.freeParagraphs = 10000});
  uint16_t first = 0, second = 0, third = 0;
  ASSERT_EQ(dos::AllocateMemory(kImageBuffer, first), dos::kOk);
  ASSERT_EQ(dos::AllocateMemory(100, second), dos::kOk);
  EXPECT_EQ(second, first + kImageBuffer);
  ASSERT_EQ(dos::FreeMemory(first), dos::kOk);
  EXPECT_EQ(pc.dos().memory().FindBlock(kImageBuffer), std::nullopt);
  // The tail of 6149 paragraphs is larger than the freed hole of 3751, so getting the hole back
  // next shows first fit, not largest fit.
  EXPECT_EQ(pc.dos().memory().LargestFreeBlock(), 10000 - kImageBuffer - 100);
  ASSERT_EQ(dos::AllocateMemory(kImageBuffer, third), dos::kOk);
  EXPECT_EQ(third, first);
  ASSERT_EQ(dos::FreeMemory(second), dos::kOk);
  ASSERT_EQ(dos::FreeMemory(third), dos::kOk);
  EXPECT_TRUE(pc.dos().memory().BlocksInUse().empty());
  EXPECT_EQ(pc.dos().memory().FreeParagraphs(), 10000);
}

TEST_F(MemoryTest, FreeingWhatIsNoBlockIsRefused) {
  DosPc pc(tree_.root());
  uint16_t segment = 0;
  ASSERT_EQ(dos::AllocateMemory(kImageBuffer, segment), dos::kOk);
  // A paragraph inside the block, zero and a segment past 0xA000: FreeMemory takes only the start
  // of a block in use.
  for (uint16_t wrong : {uint16_t(segment + 1), uint16_t{0}, uint16_t{0xB000}}) {
    EXPECT_EQ(dos::FreeMemory(wrong), dos::kInvalidMemoryBlock) << wrong;
  }
  EXPECT_EQ(dos::FreeMemory(segment), dos::kOk);
  EXPECT_EQ(dos::FreeMemory(segment), dos::kInvalidMemoryBlock);  // twice
}

TEST_F(MemoryTest, TheArenaEndsBelowTheVideoMemory) {
  // Asks for more than fits: the free space is cut to what lies between the arena's start and
  // 0xA000, and a request one paragraph larger than that fails.
  DosPc pc(tree_.root(), {.freeParagraphs = 0xFFFF});
  EXPECT_EQ(pc.dos().memory().FreeParagraphs(), 0xA000 - DosMemory::kArenaSegment);
  uint16_t segment = 0;
  EXPECT_EQ(dos::AllocateMemory(0xA000 - DosMemory::kArenaSegment + 1, segment),
            dos::kInsufficientMemory);
}

}  // namespace
}  // namespace pc
