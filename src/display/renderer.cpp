// The halftone renderer: grey levels become lit and dark pixels of the
// ImageBuffer through the fixed 8x4 ordered cell (halftone_cell.h), doubled
// across and down where the image is small enough, in the file's row order,
// sequential or interlaced.
//
// The loader has the decoder's strings carry grey levels, so its sink takes
// levels; the sink for colour indices maps them through the image's grey
// table and hands them on. A run is cut at row ends; within a row, whole
// output bytes are made from their levels at once, and only a byte begun in
// an earlier run, or one that the run ends inside, is gathered pixel by
// pixel. A row that lies whole in the run goes in steps of four bytes (two
// in the SSE2 build), its last step's bytes beyond the row's whole bytes
// stored dark, wherever the run holds all the levels the steps read. In
// WebAssembly the rows of each pass go so in a loop of their own.

#include <algorithm>
#include <cstring>

#include "base/processor.h"
#include "display/display.h"
#include "display/halftone_cell.h"
#include "display/render_state.h"
#include "platform/memory.h"

namespace {

using halftone::kCellRows;

// The first source row and the row step of the four interlace passes.
constexpr uint16_t InterlaceStart[4] = {0, 4, 2, 1};
constexpr uint16_t InterlaceStep[4] = {8, 8, 4, 2};

// The image's colour index -> grey level table, a copy of RenderBegin's.
uint8_t GreyTable[256];
uint8_t* Buffer = nullptr;      // the ImageBuffer, while the image is rendered
PixelSink LevelSink = nullptr;  // the grey-level sink for the image's zoom

// A row's whole output bytes, made in steps of several bytes (the wide
// build's four, RowQuads; the SSE2 build's two, RowPairs): the steps a row
// takes, the levels they read, and the bits of the last step that fall inside
// the row's whole bytes. The last step's other bytes stay dark: they hold the
// byte that the row ends inside, which is dropped, or lie beyond the image.
struct RowSteps {
  unsigned Count = 0;
  unsigned Levels = 0;
  uint32_t LastMask = 0;
};
RowSteps RowQuads;
RowSteps RowPairs;
unsigned RowBytes = 0;  // a row's whole output bytes

RowSteps RowStepsOf(unsigned rowBytes, unsigned bytesAStep, unsigned zoomX) {
  RowSteps steps;
  steps.Count = (rowBytes + bytesAStep - 1) / bytesAStep;
  steps.Levels = steps.Count * bytesAStep * 8 / zoomX;
  const unsigned inLast = rowBytes - (steps.Count - 1) * bytesAStep;
  steps.LastMask = steps.Count == 0 ? 0 : static_cast<uint32_t>((uint64_t{1} << 8 * inLast) - 1);
  return steps;
}

// Moves Row on to the next source row in the file's order; false, with the
// image complete, after its last row.
bool AdvanceRow() {
  RenderState& s = Display().Render;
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

// The levels of `count` pixels, fewer than an output byte holds, at their
// output columns from pixel `first` of the byte on; the other columns hold
// level 0, which lights nothing.
template <uint16_t ZoomX>
uint64_t PlacedLevels(const uint8_t* levels, unsigned first, unsigned count) {
  uint64_t word = 0;
  for (unsigned i = 0; i < count; ++i)
    word |= uint64_t{levels[i]} * (ZoomX == 1 ? 0x01u : 0x0101u) << (8 * ZoomX * (first + i));
  return word;
}

// The bits under way of the output byte, for the ZoomY buffer rows of a
// source row, from cell row `cellRow` on.
template <uint16_t ZoomY>
void AddPending(uint64_t placedLevels, uint16_t cellRow) {
  RenderState& s = Display().Render;
  s.Upper =
      static_cast<uint8_t>(s.Upper | halftone::LitBits(placedLevels, halftone::RowBias[cellRow]));
  if constexpr (ZoomY == 2)
    s.Lower = static_cast<uint8_t>(s.Lower |
                                   halftone::LitBits(placedLevels, halftone::RowBias[cellRow + 1]));
}
template <uint16_t ZoomY>
void StorePending(uint8_t* at) {
  RenderState& s = Display().Render;
  at[0] = s.Upper;
  if constexpr (ZoomY == 2) at[kImageBufferRowBytes] = s.Lower;
  s.Upper = s.Lower = 0;
}

#if VEDIGRA_WIDE_BUILD
// The wide build's whole output bytes, four a step while there are four;
// gives the bytes it stored.
template <uint16_t ZoomY, uint16_t ZoomX>
VEDIGRA_WIDE_TARGET inline unsigned StoreWholeQuads(uint8_t* at, const uint8_t* levels,
                                                    unsigned bytes, uint16_t cellRow) {
  constexpr unsigned kPixelsPerByte = 8 / ZoomX;
  const __m256i upper = halftone::RowThresholdsWide(cellRow);
  const __m256i lower = halftone::RowThresholdsWide(ZoomY == 2 ? cellRow + 1 : cellRow);
  unsigned i = 0;
  for (; i + 4 <= bytes; i += 4, levels += 4 * kPixelsPerByte) {
    __m256i quad = ZoomX == 1 ? halftone::ThirtyTwoLevelsReversed(levels)
                              : halftone::SixteenLevelsDoubledReversed(levels);
    halftone::StoreLitQuad(at + i, quad, upper);
    if constexpr (ZoomY == 2) halftone::StoreLitQuad(at + i + kImageBufferRowBytes, quad, lower);
  }
  return i;
}
#endif

// `bytes` whole output bytes from `at` on, made of the levels from `levels`
// on: eight pixels a byte at ZoomX 1, four at ZoomX 2. The wide build takes
// four bytes a step first.
template <uint16_t ZoomY, uint16_t ZoomX, bool Wide>
[[gnu::always_inline]] inline void StoreWholeBytes(uint8_t* at, const uint8_t* levels,
                                                   unsigned bytes, uint16_t cellRow) {
  constexpr unsigned kPixelsPerByte = 8 / ZoomX;
  unsigned i = 0;
#if VEDIGRA_WIDE_BUILD
  if constexpr (Wide) {
    i = StoreWholeQuads<ZoomY, ZoomX>(at, levels, bytes, cellRow);
    levels += i * kPixelsPerByte;
  }
#endif
#if defined(__SSE2__)
  const __m128i upper = halftone::RowThresholdsOf(cellRow);
  const __m128i lower = halftone::RowThresholdsOf(ZoomY == 2 ? cellRow + 1 : cellRow);
  for (; i + 2 <= bytes; i += 2, levels += 2 * kPixelsPerByte) {
    __m128i pair = ZoomX == 1 ? halftone::SixteenLevelsReversed(levels)
                              : halftone::EightLevelsDoubledReversed(levels);
    halftone::StoreLitPair(at + i, pair, upper);
    if constexpr (ZoomY == 2) halftone::StoreLitPair(at + i + kImageBufferRowBytes, pair, lower);
  }
#endif
  const uint64_t upperBias = halftone::RowBias[cellRow];
  const uint64_t lowerBias = halftone::RowBias[ZoomY == 2 ? cellRow + 1 : cellRow];
  for (; i < bytes; ++i, levels += kPixelsPerByte) {
    uint64_t word =
        ZoomX == 1 ? halftone::EightLevels(levels) : halftone::FourLevelsDoubled(levels);
    at[i] = halftone::LitBits(word, upperBias);
    if constexpr (ZoomY == 2) at[i + kImageBufferRowBytes] = halftone::LitBits(word, lowerBias);
  }
}

#if VEDIGRA_WIDE_BUILD
// Four output bytes of one step, for the ZoomY buffer rows of a source row.
template <uint16_t ZoomY, uint16_t ZoomX>
VEDIGRA_WIDE_TARGET inline void StoreQuadStep(uint8_t* at, const uint8_t* levels, __m256i upper,
                                              __m256i lower, uint32_t mask) {
  __m256i quad = ZoomX == 1 ? halftone::ThirtyTwoLevelsReversed(levels)
                            : halftone::SixteenLevelsDoubledReversed(levels);
  halftone::StoreLitQuad(at, quad, upper, mask);
  if constexpr (ZoomY == 2) halftone::StoreLitQuad(at + kImageBufferRowBytes, quad, lower, mask);
}

// A whole row of the wide build in RowQuads' steps.
template <uint16_t ZoomY, uint16_t ZoomX>
VEDIGRA_WIDE_TARGET inline void StoreRowQuads(uint8_t* at, const uint8_t* levels,
                                              uint16_t cellRow) {
  constexpr unsigned kPixelsPerByte = 8 / ZoomX;
  const __m256i upper = halftone::RowThresholdsWide(cellRow);
  const __m256i lower = halftone::RowThresholdsWide(ZoomY == 2 ? cellRow + 1 : cellRow);
  for (unsigned q = 1; q < RowQuads.Count; ++q, at += 4, levels += 4 * kPixelsPerByte)
    StoreQuadStep<ZoomY, ZoomX>(at, levels, upper, lower, ~uint32_t{0});
  StoreQuadStep<ZoomY, ZoomX>(at, levels, upper, lower, RowQuads.LastMask);
}
#endif

#if defined(__SSE2__)
// A whole row of the SSE2 build in the steps of `pairs` (RowPairs, or a copy
// of it).
template <uint16_t ZoomY, uint16_t ZoomX>
inline void StoreRowPairs(uint8_t* at, const uint8_t* levels, uint16_t cellRow,
                          const RowSteps& pairs) {
  constexpr unsigned kPixelsPerByte = 8 / ZoomX;
  const __m128i upper = halftone::RowThresholdsOf(cellRow);
  const __m128i lower = halftone::RowThresholdsOf(ZoomY == 2 ? cellRow + 1 : cellRow);
  auto store = [&](uint32_t mask) {
    __m128i pair = ZoomX == 1 ? halftone::SixteenLevelsReversed(levels)
                              : halftone::EightLevelsDoubledReversed(levels);
    halftone::StoreLitPair(at, pair, upper, mask);
    if constexpr (ZoomY == 2) halftone::StoreLitPair(at + kImageBufferRowBytes, pair, lower, mask);
  };
  for (unsigned p = 1; p < pairs.Count; ++p, at += 2, levels += 2 * kPixelsPerByte) store(0xFFFF);
  store(pairs.LastMask);
}
#endif

#if defined(__wasm_simd128__)
// WebAssembly's rows that lie whole in the run, each in RowPairs' steps, up
// to the last row of the image's pass (a sequential image is one pass) and
// while the run holds all the levels the steps read; gives the levels taken.
// Row, RowOffset and the row's steps are held in locals across the rows: V8
// reads a field of memory again after each byte stored, which may alias it,
// and makes the levels' swizzle order anew outside the innermost loop.
template <uint16_t ZoomY, uint16_t ZoomX>
[[gnu::noinline]] unsigned PutRowsOfPass(const uint8_t* levels, unsigned count) {
  RenderState& s = Display().Render;
  const unsigned width = s.Width;
  const unsigned height = s.Height;
  const unsigned rowStep = s.Interlaced ? InterlaceStep[s.Pass] : 1u;
  const unsigned offsetStep = rowStep * kImageBufferRowBytes * ZoomY;
  const RowSteps pairs = RowPairs;
  const unsigned needed = std::max(width, pairs.Levels);
  uint8_t* const buffer = Buffer;
  unsigned row = s.Row;
  unsigned rowOffset = s.RowOffset;
  unsigned taken = 0;
  for (; row + rowStep < height && count - taken >= needed;
       row += rowStep, rowOffset += offsetStep, taken += width)
    StoreRowPairs<ZoomY, ZoomX>(buffer + rowOffset, levels + taken,
                                static_cast<uint16_t>(row * ZoomY % kCellRows), pairs);
  s.Row = static_cast<uint16_t>(row);
  s.RowOffset = static_cast<uint16_t>(rowOffset);
  return taken;
}
#endif

// The current row whole, from a run that holds at least its pixels
// (`available` of them): its whole bytes, and nothing pending, for the byte
// the row ends inside is dropped. Where the run holds all the levels the
// steps read, the row goes in whole steps.
template <uint16_t ZoomY, uint16_t ZoomX, bool Wide>
[[gnu::always_inline]] inline void PutWholeRow(const uint8_t* levels,
                                               [[maybe_unused]] uint16_t available) {
  const RenderState& s = Display().Render;
  const uint16_t cellRow = static_cast<uint16_t>(s.Row * ZoomY % kCellRows);
  uint8_t* row = Buffer + s.RowOffset;
#if VEDIGRA_WIDE_BUILD
  if constexpr (Wide) {
    if (available >= RowQuads.Levels) {
      if (RowQuads.Count != 0) StoreRowQuads<ZoomY, ZoomX>(row, levels, cellRow);
      return;
    }
  }
#endif
#if defined(__SSE2__)
  if constexpr (!Wide) {
    if (available >= RowPairs.Levels) {
      if (RowPairs.Count != 0) StoreRowPairs<ZoomY, ZoomX>(row, levels, cellRow, RowPairs);
      return;
    }
  }
#endif
  StoreWholeBytes<ZoomY, ZoomX, Wide>(row, levels, RowBytes, cellRow);
}

// `count` pixels of the current row from Column on, all inside the row.
template <uint16_t ZoomY, uint16_t ZoomX, bool Wide>
[[gnu::always_inline]] inline void PutRowPixels(const uint8_t* levels, uint16_t count) {
  RenderState& s = Display().Render;
  constexpr unsigned kPixelsPerByte = 8 / ZoomX;
  const uint16_t cellRow = static_cast<uint16_t>(s.Row * ZoomY % kCellRows);
  uint8_t* row = Buffer + s.RowOffset;
  unsigned left = count;
  // The rest of a byte begun in an earlier run.
  if (unsigned inByte = s.Column % kPixelsPerByte; inByte != 0) {
    unsigned taken = std::min(kPixelsPerByte - inByte, left);
    AddPending<ZoomY>(PlacedLevels<ZoomX>(levels, inByte, taken), cellRow);
    levels += taken;
    left -= taken;
    if (inByte + taken == kPixelsPerByte) StorePending<ZoomY>(row + s.ByteColumn++);
  }
  unsigned wholeBytes = left / kPixelsPerByte;
  StoreWholeBytes<ZoomY, ZoomX, Wide>(row + s.ByteColumn, levels, wholeBytes, cellRow);
  s.ByteColumn = static_cast<uint16_t>(s.ByteColumn + wholeBytes);
  levels += wholeBytes * kPixelsPerByte;
  left -= wholeBytes * kPixelsPerByte;
  // The start of a byte the run ends inside.
  if (left > 0) AddPending<ZoomY>(PlacedLevels<ZoomX>(levels, 0, left), cellRow);
  s.Column = static_cast<uint16_t>(s.Column + count);
}

// On to the next row in the file's order, the one below in a sequential
// image.
template <uint16_t ZoomY>
[[gnu::always_inline]] inline void AdvanceRowOffset() {
  RenderState& s = Display().Render;
  if (!s.Interlaced && s.Row + 1 < s.Height) {
    ++s.Row;
    s.RowOffset = static_cast<uint16_t>(s.RowOffset + kImageBufferRowBytes * ZoomY);
  } else if (AdvanceRow()) {
    s.RowOffset = static_cast<uint16_t>(s.Row * kImageBufferRowBytes * ZoomY);
  }
}

// On to the next row, at its first column with nothing pending.
template <uint16_t ZoomY>
[[gnu::always_inline]] inline void NextRow() {
  RenderState& s = Display().Render;
  s.Column = 0;
  s.ByteColumn = 0;
  s.Upper = 0;
  s.Lower = 0;
  AdvanceRowOffset<ZoomY>();
}

// The grey-level sink: the run cut at the row ends. An output byte is stored
// only once complete, so the last byte of a row whose width is not a
// multiple of the pixels per byte is dropped. The rest of a row begun in an
// earlier run and the start of one the run ends inside go pixel by pixel
// where they share a byte with another run; the rows between go whole.
template <uint16_t ZoomY, uint16_t ZoomX, bool Wide>
[[gnu::always_inline]] inline void PutRunOf(const uint8_t* levels, uint16_t count) {
  RenderState& s = Display().Render;
  if (count > 0 && !s.Complete && s.Column != 0) {
    uint16_t inRow = std::min(static_cast<uint16_t>(s.Width - s.Column), count);
    PutRowPixels<ZoomY, ZoomX, Wide>(levels, inRow);
    levels += inRow;
    count = static_cast<uint16_t>(count - inRow);
    if (s.Column == s.Width) NextRow<ZoomY>();
  }
  // Column is 0 and nothing is pending from here on.
  while (!s.Complete && count >= s.Width) {
#if defined(__wasm_simd128__)
    if (RowPairs.Count != 0) {
      unsigned taken = PutRowsOfPass<ZoomY, ZoomX>(levels, count);
      levels += taken;
      count = static_cast<uint16_t>(count - taken);
      if (count < s.Width) break;
    }
#endif
    PutWholeRow<ZoomY, ZoomX, Wide>(levels, count);
    levels += s.Width;
    count = static_cast<uint16_t>(count - s.Width);
    AdvanceRowOffset<ZoomY>();
  }
  if (count > 0 && !s.Complete) PutRowPixels<ZoomY, ZoomX, Wide>(levels, count);
}

template <uint16_t ZoomY, uint16_t ZoomX>
void PutRun(const uint8_t* levels, uint16_t count) {
  PutRunOf<ZoomY, ZoomX, false>(levels, count);
}

#if VEDIGRA_WIDE_BUILD
template <uint16_t ZoomY, uint16_t ZoomX>
VEDIGRA_WIDE_TARGET void PutRunWide(const uint8_t* levels, uint16_t count) {
  PutRunOf<ZoomY, ZoomX, true>(levels, count);
}
#endif

// The grey-level sinks: the baseline build's, then the wide build's; rows
// single or doubled, columns single or doubled.
constexpr PixelSink LevelSinks[1 + VEDIGRA_WIDE_BUILD][2][2] = {
    {{PutRun<1, 1>, PutRun<1, 2>}, {PutRun<2, 1>, PutRun<2, 2>}},
#if VEDIGRA_WIDE_BUILD
    {{PutRunWide<1, 1>, PutRunWide<1, 2>}, {PutRunWide<2, 1>, PutRunWide<2, 2>}},
#endif
};

// The ImageBuffer's first `rows` rows made dark. The wide build stores 64
// bytes a step at addresses aligned to 64, and 64 unaligned bytes at each
// end: on the whole buffer a third faster than the C library's memset, a
// string store at that size, where it was measured.
#if VEDIGRA_WIDE_BUILD
static_assert(kImageBufferRowBytes >= 64);

VEDIGRA_WIDE_TARGET void DarkenRowsWide(uint8_t* buffer, unsigned rows) {
  if (rows == 0) return;
  const __m256i dark = _mm256_setzero_si256();
  uint8_t* const end = buffer + rows * kImageBufferRowBytes;
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(buffer), dark);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(buffer + 32), dark);
  uint8_t* at = buffer + (64 - reinterpret_cast<uintptr_t>(buffer) % 64);
  for (; at + 64 <= end; at += 64) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), dark);
    _mm256_store_si256(reinterpret_cast<__m256i*>(at + 32), dark);
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(end - 64), dark);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(end - 32), dark);
}
#endif

void DarkenRows(uint8_t* buffer, unsigned rows) {
#if VEDIGRA_WIDE_BUILD
  if (processor::UseWideBuild()) {
    DarkenRowsWide(buffer, rows);
    return;
  }
#endif
  std::memset(buffer, 0, rows * kImageBufferRowBytes);
}

// The colour-index sink: the indices' levels, a piece at a time, through the
// grey-level sink.
uint8_t PieceLevels[4096];

void PutIndexRun(const uint8_t* indices, uint16_t count) {
  while (count > 0) {
    uint16_t piece = std::min(count, static_cast<uint16_t>(sizeof PieceLevels));
    for (uint16_t i = 0; i < piece; ++i) PieceLevels[i] = GreyTable[indices[i]];
    LevelSink(PieceLevels, piece);
    indices += piece;
    count = static_cast<uint16_t>(count - piece);
  }
}

}  // namespace

// The buffer is left all dark, as a clear of all of it would leave it, by
// darkening only the rows that may be lit (render_state.h); then the rows
// this image may light are counted: at most its height, doubled or not.
void RenderBegin(RenderFlags flags, uint16_t width, uint16_t height, const uint8_t* greyLevels) {
  DisplayState& display = Display();
  RenderState& s = display.Render;
  std::memcpy(GreyTable, greyLevels, sizeof GreyTable);
  s.Upper = s.Lower = 0;
  s.Column = s.Row = s.ByteColumn = s.RowOffset = 0;
  s.Pass = 0;
  s.Interlaced = (flags & kInterlaced) != 0;
  s.Width = width;
  s.Height = height;
  s.ZoomY = !(flags & kNoZoomY) && 2 * height < kImageBufferHeight ? 2 : 1;
  s.ZoomX = !(flags & kNoZoomX) && 2 * width < kImageBufferWidth ? 2 : 1;
  s.Complete = width == 0 || height == 0;
  RowBytes = width * s.ZoomX / 8u;
  RowQuads = RowStepsOf(RowBytes, 4, s.ZoomX);
  RowPairs = RowStepsOf(RowBytes, 2, s.ZoomX);
  LevelSink = LevelSinks[VEDIGRA_WIDE_BUILD && processor::UseWideBuild()][s.ZoomY - 1][s.ZoomX - 1];
  Buffer = memory::Far(display.ImageBufferSegment, 0);
  DarkenRows(Buffer, display.LitRows);
  display.LitRows =
      s.Complete ? 0 : static_cast<uint16_t>(std::min(s.ZoomY * height, int{kImageBufferHeight}));
}

PixelSink GetPixelSink() { return PutIndexRun; }

PixelSink GetGreyLevelSink() { return LevelSink; }
