// The halftone renderer as first written: one pixel at a time through the
// grey table, the halftone cell and the pixel masks.

#include <cstring>

#include "support/halftone_cell.h"
#include "textbook.h"

namespace textbook {
namespace {

struct RenderState {
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint16_t ZoomX = 1;
  uint16_t ZoomY = 1;
  uint8_t GreyTable[256] = {};
  uint8_t ColumnMask = 7;
  const uint8_t* Masks = nullptr;
  bool Interlaced = false;
  uint8_t Pass = 0;
  uint16_t Column = 0;
  uint16_t Row = 0;
  uint16_t ByteColumn = 0;
  uint16_t RowOffset = 0;
  uint8_t Upper = 0;
  uint8_t Lower = 0;
  bool Complete = true;
};

// The bits of one source pixel within its output byte: the first half for
// ZoomX 1, the second for ZoomX 2, where a source pixel is two output pixels.
constexpr uint8_t PixelMask[16] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01,
                                   0xC0, 0x30, 0x0C, 0x03, 0x00, 0x00, 0x00, 0x00};

// The first source row and the row step of the four interlace passes.
constexpr uint16_t InterlaceStart[4] = {0, 4, 2, 1};
constexpr uint16_t InterlaceStep[4] = {8, 8, 4, 2};

constexpr uint16_t kBufferColumns = 800;
constexpr uint16_t kBufferRows = 600;
constexpr uint16_t kBytesPerRow = 100;

RenderState State;
uint8_t* Buffer = nullptr;

// Moves Row on to the next source row in the file's order; false, with the
// image complete, after its last row.
bool AdvanceRow() {
  RenderState& s = State;
  if (!s.Interlaced) {
    if (++s.Row < s.Height) return true;
  } else {
    if (s.Row + InterlaceStep[s.Pass] < s.Height) {
      s.Row += InterlaceStep[s.Pass];
      return true;
    }
    while (++s.Pass < 4) {
      if (InterlaceStart[s.Pass] < s.Height) {
        s.Row = InterlaceStart[s.Pass];
        return true;
      }
    }
  }
  s.Complete = true;
  return false;
}

// An output byte is stored only once complete, so the last byte of a row
// whose width is not a multiple of the pixels per byte is dropped.
void PutRunSingle(const uint8_t* indices, uint16_t count) {
  RenderState& s = State;
  if (s.Complete) return;
  for (uint16_t i = 0; i < count; ++i) {
    uint8_t g = s.GreyTable[indices[i]];
    s.Upper |= kHalftoneCell[g][s.Row & 3] & s.Masks[s.Column & s.ColumnMask];
    ++s.Column;
    if ((s.Column & s.ColumnMask) == 0) {
      Buffer[s.RowOffset + s.ByteColumn] = s.Upper;
      s.Upper = 0;
      ++s.ByteColumn;
    }
    if (s.Column >= s.Width) {
      s.Column = 0;
      s.ByteColumn = 0;
      s.Upper = 0;
      if (!AdvanceRow()) return;
      s.RowOffset = s.Row * kBytesPerRow;
    }
  }
}

// Rows doubled: source row Row fills output rows 2 x Row and 2 x Row + 1.
void PutRunDouble(const uint8_t* indices, uint16_t count) {
  RenderState& s = State;
  if (s.Complete) return;
  for (uint16_t i = 0; i < count; ++i) {
    uint8_t g = s.GreyTable[indices[i]];
    uint8_t m = s.Masks[s.Column & s.ColumnMask];
    s.Upper |= kHalftoneCell[g][(2 * s.Row) & 3] & m;
    s.Lower |= kHalftoneCell[g][(2 * s.Row + 1) & 3] & m;
    ++s.Column;
    if ((s.Column & s.ColumnMask) == 0) {
      Buffer[s.RowOffset + s.ByteColumn] = s.Upper;
      Buffer[s.RowOffset + s.ByteColumn + kBytesPerRow] = s.Lower;
      s.Upper = 0;
      s.Lower = 0;
      ++s.ByteColumn;
    }
    if (s.Column >= s.Width) {
      s.Column = 0;
      s.ByteColumn = 0;
      s.Upper = 0;
      s.Lower = 0;
      if (!AdvanceRow()) return;
      s.RowOffset = s.Row * 2 * kBytesPerRow;
    }
  }
}

}  // namespace

void RenderBegin(RenderFlags flags, uint16_t width, uint16_t height, const uint8_t* greyLevels,
                 uint8_t* buffer) {
  RenderState& s = State;
  std::memcpy(s.GreyTable, greyLevels, sizeof s.GreyTable);
  s.Upper = s.Lower = 0;
  s.Column = s.Row = s.ByteColumn = s.RowOffset = 0;
  s.Pass = 0;
  s.Interlaced = (flags & kInterlaced) != 0;
  s.Width = width;
  s.Height = height;
  s.ZoomY = !(flags & kNoZoomY) && 2 * height < kBufferRows ? 2 : 1;
  s.ZoomX = !(flags & kNoZoomX) && 2 * width < kBufferColumns ? 2 : 1;
  s.ColumnMask = s.ZoomX == 1 ? 7 : 3;
  s.Masks = s.ZoomX == 1 ? PixelMask : PixelMask + 8;
  s.Complete = width == 0 || height == 0;
  Buffer = buffer;
  std::memset(Buffer, 0, kImageBufferBytes);
}

PixelSink GetPixelSink() { return State.ZoomY == 2 ? PutRunDouble : PutRunSingle; }

}  // namespace textbook
