/*
 * Hands out blocks of paragraphs from one arena by walking a list of blocks sorted by segment and
 * taking the first gap that fits. Free space is not recorded; it is what lies between the blocks,
 * so freeing a block joins it to its neighbours.
 */
#include "platform/machine/dos_memory.h"

#include <algorithm>

#include "platform/dos.h"

namespace pc {

// Added in 32 bits, as 1000h + FFFFh would wrap in 16; the sum 10FFFh is then cut to A000h.
DosMemory::DosMemory(uint16_t paragraphs)
    : end_(std::min<uint32_t>(uint32_t{kArenaSegment} + paragraphs, kArenaEnd)) {}

uint16_t DosMemory::Allocate(uint16_t paragraphs, uint16_t& segment) {
  // A block of 0 paragraphs still needs a place of its own.
  uint32_t wanted = std::max<uint32_t>(paragraphs, 1);
  uint32_t gapStart = kArenaSegment;
  // The end of the list counts as one more stop, for the gap after the last block.
  for (auto block = blocks_.begin();; ++block) {
    uint32_t gapEnd = block == blocks_.end() ? end_ : block->segment;
    if (gapEnd >= gapStart + wanted) {
      segment = static_cast<uint16_t>(gapStart);
      // Inserted before the block that ends the gap, which keeps the list sorted.
      blocks_.insert(block, {segment, paragraphs});
      return dos::kOk;
    }
    if (block == blocks_.end()) return dos::kInsufficientMemory;
    gapStart = uint32_t{block->segment} + std::max<uint16_t>(block->paragraphs, 1);
  }
}

uint16_t DosMemory::Free(uint16_t segment) {
  auto block = std::find_if(blocks_.begin(), blocks_.end(),
                            [segment](const MemoryBlock& b) { return b.segment == segment; });
  if (block == blocks_.end()) return dos::kInvalidMemoryBlock;
  blocks_.erase(block);
  return dos::kOk;
}

uint16_t DosMemory::FreeParagraphs() const {
  uint32_t used = 0;
  for (const MemoryBlock& block : blocks_) used += std::max<uint16_t>(block.paragraphs, 1);
  return static_cast<uint16_t>(end_ - kArenaSegment - used);
}

uint16_t DosMemory::LargestFreeBlock() const {
  uint32_t largest = 0;
  uint32_t gapStart = kArenaSegment;
  for (const MemoryBlock& block : blocks_) {
    // Cannot go below zero, since blocks are sorted and do not overlap.
    largest = std::max(largest, block.segment - gapStart);
    gapStart = uint32_t{block.segment} + std::max<uint16_t>(block.paragraphs, 1);
  }
  return static_cast<uint16_t>(std::max(largest, end_ - gapStart));
}

// Compares the size asked for, so an empty block matches 0, not the 1 it occupies.
std::optional<uint16_t> DosMemory::FindBlock(uint16_t paragraphs) const {
  for (const MemoryBlock& block : blocks_) {
    if (block.paragraphs == paragraphs) return block.segment;
  }
  return std::nullopt;
}

}  // namespace pc
