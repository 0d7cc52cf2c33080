#pragma once

// DOS's memory blocks (48h, 49h): an arena of paragraphs in PC memory at a
// fixed segment below the video memory, handed out first fit. The blocks'
// bytes are the PC's own (memory::Far); the arena keeps only their places.

#include <cstdint>
#include <optional>
#include <vector>

namespace pc {

struct MemoryBlock {
  uint16_t segment;
  uint16_t paragraphs;
};

class DosMemory {
 public:
  static constexpr uint16_t kArenaSegment = 0x1000;
  static constexpr uint16_t kArenaEnd = 0xA000;  // the video memory starts here

  // An arena of `paragraphs`, cut to what fits below A000h (9000h).
  explicit DosMemory(uint16_t paragraphs);

  // 8 when no free block is large enough.
  uint16_t Allocate(uint16_t paragraphs, uint16_t& segment);
  // 9 for a segment that is not an allocated block's.
  uint16_t Free(uint16_t segment);

  // For tests and launchers: the blocks in use, by segment; the paragraphs
  // still free, in all and in one piece; the first block of a given size
  // (vedigra-render finds the program's ImageBuffer of 3751 paragraphs so).
  const std::vector<MemoryBlock>& BlocksInUse() const { return blocks_; }
  uint16_t FreeParagraphs() const;
  uint16_t LargestFreeBlock() const;
  std::optional<uint16_t> FindBlock(uint16_t paragraphs) const;

 private:
  uint32_t end_;
  std::vector<MemoryBlock> blocks_;  // sorted by segment
};

}  // namespace pc
