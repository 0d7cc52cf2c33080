// The halftone renderer: colour indices from the decoder become grey levels,
// and grey levels become lit and dark pixels of the ImageBuffer through a
// fixed 8x4 ordered cell, doubled across and down where the image is small
// enough, in the file's row order, sequential or interlaced.
//
// RenderBegin folds the image's grey levels into the cell: for each row of
// the cell a table gives every colour index the cell's row byte of its
// level, so that a pixel costs one look-up and one mask. A run is cut at row
// ends; within a row, whole output bytes are built from their pixels at once,
// and only a byte begun in an earlier run, or one that the row or the run
// ends inside, goes pixel by pixel.

#include <cstring>

#include "display/display.h"
#include "display/render_state.h"
#include "platform/memory.h"

namespace {

// Row k of the cell for each grey level; bit 7 is the cell's leftmost column.
// Level g lights 2g of the cell's 32 pixels.
constexpr uint8_t HalftonePattern[17][4] = {
    {0x00, 0x00, 0x00, 0x00}, {0x80, 0x08, 0x00, 0x00}, {0x80, 0x08, 0x20, 0x02},
    {0xA0, 0x0A, 0x20, 0x02}, {0xA0, 0x0A, 0xA0, 0x0A}, {0xA0, 0x4A, 0xA4, 0x0A},
    {0xA1, 0x4A, 0xA4, 0x1A}, {0xA5, 0x4A, 0xA4, 0x5A}, {0xA5, 0x5A, 0xA5, 0x5A},
    {0xA5, 0xDA, 0xAD, 0x5A}, {0xA7, 0xDA, 0xAD, 0x7A}, {0xAF, 0xDA, 0xAD, 0xFA},
    {0xAF, 0xFA, 0xAF, 0xFA}, {0xBF, 0xFB, 0xAF, 0xFA}, {0xBF, 0xFB, 0xEF, 0xFE},
    {0xFF, 0xFF, 0xEF, 0xFE}, {0xFF, 0xFF, 0xFF, 0xFF},
};

// The bits of one source pixel within its output byte: the first half for
// ZoomX 1, the second for ZoomX 2, where a source pixel is two output pixels.
constexpr uint8_t PixelMask[16] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01,
                                   0xC0, 0x30, 0x0C, 0x03, 0x00, 0x00, 0x00, 0x00};

// The first source row and the row step of the four interlace passes.
constexpr uint16_t InterlaceStart[4] = {0, 4, 2, 1};
constexpr uint16_t InterlaceStep[4] = {8, 8, 4, 2};

// For each row of the cell, the cell's row byte of every colour index's grey
// level: the bits the index lights wherever it falls in an output byte.
uint8_t CellRowBits[4][256];
// With rows doubled a source row fills two buffer rows, 2 x Row and
// 2 x Row + 1, which take the cell's rows 0 and 1, or 2 and 3: the two row
// bytes together, the upper row's in the low byte.
uint16_t CellRowPairBits[2][256];

RenderState State;
uint8_t* Buffer = nullptr;  // the ImageBuffer, while the image is rendered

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

// A row's output: its bytes stored one buffer row apart for each cell row
// that the cell type carries, uint8_t for one, uint16_t for two.
void StoreByte(uint8_t* at, uint8_t bits) { *at = bits; }
void StoreByte(uint8_t* at, uint16_t bits) {
  at[0] = static_cast<uint8_t>(bits);
  at[kImageBufferRowBytes] = static_cast<uint8_t>(bits >> 8);
}

// A mask for every buffer row that a cell carries.
template <typename Cell>
constexpr Cell Repeated(uint8_t mask) {
  return static_cast<Cell>(mask * static_cast<Cell>(sizeof(Cell) == 1 ? 0x01 : 0x0101));
}

// The whole output byte of the pixels from `pixels` on, eight of them at
// ZoomX 1, four at ZoomX 2.
template <typename Cell, int PixelsPerByte>
Cell WholeByte(const Cell* cells, const uint8_t* pixels) {
  if constexpr (PixelsPerByte == 8) {
    return static_cast<Cell>(
        (cells[pixels[0]] & Repeated<Cell>(0x80)) | (cells[pixels[1]] & Repeated<Cell>(0x40)) |
        (cells[pixels[2]] & Repeated<Cell>(0x20)) | (cells[pixels[3]] & Repeated<Cell>(0x10)) |
        (cells[pixels[4]] & Repeated<Cell>(0x08)) | (cells[pixels[5]] & Repeated<Cell>(0x04)) |
        (cells[pixels[6]] & Repeated<Cell>(0x02)) | (cells[pixels[7]] & Repeated<Cell>(0x01)));
  } else {
    return static_cast<Cell>(
        (cells[pixels[0]] & Repeated<Cell>(0xC0)) | (cells[pixels[1]] & Repeated<Cell>(0x30)) |
        (cells[pixels[2]] & Repeated<Cell>(0x0C)) | (cells[pixels[3]] & Repeated<Cell>(0x03)));
  }
}

// The bits under way of the output byte, for one buffer row or two.
template <typename Cell>
Cell Pending() {
  return static_cast<Cell>(State.Upper | State.Lower << 8);
}
template <typename Cell>
void SetPending(Cell bits) {
  State.Upper = static_cast<uint8_t>(bits);
  State.Lower = static_cast<uint8_t>(bits >> 8);
}

// `count` pixels of the current row from Column on, all inside the row.
template <typename Cell, int PixelsPerByte>
void PutRowPixels(const Cell* cells, const uint8_t* pixels, uint16_t count) {
  RenderState& s = State;
  constexpr uint16_t kColumnMask = PixelsPerByte - 1;
  constexpr const uint8_t* masks = PixelsPerByte == 8 ? PixelMask : PixelMask + 8;
  uint8_t* row = Buffer + s.RowOffset;
  uint16_t byteColumn = s.ByteColumn;
  uint16_t column = s.Column;
  const uint8_t* end = pixels + count;
  Cell bits = Pending<Cell>();
  // Pixel by pixel up to the next whole byte.
  while (pixels != end && (column & kColumnMask) != 0) {
    bits |= cells[*pixels++] & Repeated<Cell>(masks[column & kColumnMask]);
    if ((++column & kColumnMask) == 0) {
      StoreByte(row + byteColumn++, bits);
      bits = 0;
    }
  }
  // Whole bytes.
  uint16_t wholeBytes = static_cast<uint16_t>((end - pixels) / PixelsPerByte);
  for (uint16_t i = 0; i < wholeBytes; ++i, pixels += PixelsPerByte)
    StoreByte(row + byteColumn + i, WholeByte<Cell, PixelsPerByte>(cells, pixels));
  byteColumn = static_cast<uint16_t>(byteColumn + wholeBytes);
  column = static_cast<uint16_t>(column + wholeBytes * PixelsPerByte);
  // The start of a byte the run ends inside.
  for (; pixels != end; ++column)
    bits |= cells[*pixels++] & Repeated<Cell>(masks[column & kColumnMask]);
  SetPending(bits);
  s.ByteColumn = byteColumn;
  s.Column = column;
}

// The pixel sink: the run cut at the row ends. An output byte is stored only
// once complete, so the last byte of a row whose width is not a multiple of
// the pixels per byte is dropped.
template <typename Cell, int PixelsPerByte>
void PutRun(const uint8_t* indices, uint16_t count) {
  RenderState& s = State;
  constexpr uint16_t kCellRows = sizeof(Cell) == 1 ? 4 : 2;
  while (count > 0 && !s.Complete) {
    const Cell* cells;
    if constexpr (sizeof(Cell) == 1)
      cells = CellRowBits[s.Row % kCellRows];
    else
      cells = CellRowPairBits[s.Row % kCellRows];
    uint16_t inRow = static_cast<uint16_t>(s.Width - s.Column);
    if (inRow > count) inRow = count;
    PutRowPixels<Cell, PixelsPerByte>(cells, indices, inRow);
    indices += inRow;
    count = static_cast<uint16_t>(count - inRow);
    if (s.Column == s.Width) {
      s.Column = 0;
      s.ByteColumn = 0;
      s.Upper = 0;
      s.Lower = 0;
      if (AdvanceRow())
        s.RowOffset = static_cast<uint16_t>(s.Row * kImageBufferRowBytes * sizeof(Cell));
    }
  }
}

// The four sinks: rows single or doubled, columns single or doubled.
constexpr PixelSink Sinks[2][2] = {
    {PutRun<uint8_t, 8>, PutRun<uint8_t, 4>},
    {PutRun<uint16_t, 8>, PutRun<uint16_t, 4>},
};

// The tables of the sinks that ZoomY picks.
void FoldGreyLevelsIntoCell(const uint8_t* greyLevels, uint16_t zoomY) {
  if (zoomY == 1) {
    for (uint16_t row = 0; row < 4; ++row)
      for (uint16_t index = 0; index < 256; ++index)
        CellRowBits[row][index] = HalftonePattern[greyLevels[index]][row];
  } else {
    for (uint16_t pair = 0; pair < 2; ++pair)
      for (uint16_t index = 0; index < 256; ++index) {
        const uint8_t* cell = HalftonePattern[greyLevels[index]];
        CellRowPairBits[pair][index] =
            static_cast<uint16_t>(cell[2 * pair] | cell[2 * pair + 1] << 8);
      }
  }
}

}  // namespace

void RenderBegin(RenderFlags flags, uint16_t width, uint16_t height, const uint8_t* greyLevels) {
  RenderState& s = State;
  s.Upper = s.Lower = 0;
  s.Column = s.Row = s.ByteColumn = s.RowOffset = 0;
  s.Pass = 0;
  s.Interlaced = (flags & kInterlaced) != 0;
  s.Width = width;
  s.Height = height;
  s.ZoomY = !(flags & kNoZoomY) && 2 * height < kImageBufferHeight ? 2 : 1;
  s.ZoomX = !(flags & kNoZoomX) && 2 * width < kImageBufferWidth ? 2 : 1;
  s.Complete = width == 0 || height == 0;
  FoldGreyLevelsIntoCell(greyLevels, s.ZoomY);
  Buffer = memory::Far(ImageBufferSegment(), 0);
  std::memset(Buffer, 0, kImageBufferBytes);
}

PixelSink GetPixelSink() { return Sinks[State.ZoomY - 1][State.ZoomX - 1]; }

const RenderState& GetRenderState() { return State; }
