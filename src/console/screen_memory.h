#pragma once

// The toolkit's own tools on screen memory: far addresses of cells, rows of
// cells built from a text, and the block movers in and out of the screen.

#include <array>
#include <cstdint>

#include "base/text.h"

// A far address as the block movers take it: where its bytes are, and its
// 16-bit offset, which alone decides the direction of a move.
struct FarAddress {
  uint8_t* Bytes;
  uint16_t Offset;
};

// ScreenSegment:offset.
FarAddress ScreenAddress(uint16_t offset);
// The cell at a 1-based column and row: ScreenSegment:((row-1)*160 + (column-1)*2).
FarAddress CellAddress(uint8_t column, uint8_t row);
// A buffer of the program's own, at the offset its address has in a 64 KB
// segment. A far address carries no constness: only a destination is written.
FarAddress BufferAddress(const uint8_t* bytes);

// A text as screen cells: each character followed by the attribute.
struct CellRow {
  std::array<uint8_t, 160> Bytes;
  uint16_t ByteCount;
};
CellRow ToCells(const Text<80>& text, uint8_t attribute);

// byteCount div 2 words. The words go first to last when the source offset
// is greater than the destination's (as signed 16-bit numbers, segments
// aside), last to first otherwise, so overlapping blocks of one segment copy
// right; an odd count leaves the last byte (forward) or the first (backward)
// unmoved. With the console's snow check on, every word waits for a retrace.
void MoveToScreen(FarAddress source, FarAddress destination, uint16_t byteCount);
void MoveFromScreen(FarAddress source, FarAddress destination, uint16_t byteCount);

// The six characters of a frame: top-left, horizontal, top-right,
// bottom-left, bottom-right, vertical.
struct FrameSet {
  uint8_t TopLeft, Horizontal, TopRight, BottomLeft, BottomRight, Vertical;
};
inline constexpr std::array<FrameSet, 4> FrameSets = {{
    {0xDA, 0xC4, 0xBF, 0xC0, 0xD9, 0xB3},  // single
    {0xC9, 0xCD, 0xBB, 0xC8, 0xBC, 0xBA},  // double
    {0xD6, 0xC4, 0xB7, 0xD3, 0xBD, 0xBA},  // double sides, single top and bottom
    {0xD5, 0xCD, 0xB8, 0xD4, 0xBE, 0xB3},  // single sides, double top and bottom
}};
