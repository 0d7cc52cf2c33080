#pragma once

// Inside the display: the 8x4 halftone cell, and whole output bytes made
// from grey levels at once.
//
// The cell's patterns are nested: every pixel that a level lights, each
// higher level lights too. The cell is therefore one threshold per position,
// and a pixel at cell row r and column c is lit when its level is at least
// CellThreshold[r][c]. Eight levels side by side in a 64-bit word, the
// leftmost pixel in the lowest byte, then become an output byte in a few
// word operations: adding 80h minus each column's threshold sets the top bit
// of exactly the bytes whose level reaches it, and one multiplication
// gathers the eight top bits. With SSE2, one compare and one movemask make
// two output bytes of sixteen levels; with AVX2 (the wide build), four of
// thirty-two.

#include <cstdint>
#include <cstring>

#include "base/processor.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif
#if VEDIGRA_WIDE_BUILD
#include <immintrin.h>
#endif

namespace halftone {

inline constexpr uint16_t kCellRows = 4;
inline constexpr uint16_t kCellColumns = 8;
inline constexpr uint16_t kLevels = 17;

// Row k of the cell for each grey level; bit 7 is the cell's leftmost column.
// Level g lights 2g of the cell's 32 pixels.
inline constexpr uint8_t HalftonePattern[kLevels][kCellRows] = {
    {0x00, 0x00, 0x00, 0x00}, {0x80, 0x08, 0x00, 0x00}, {0x80, 0x08, 0x20, 0x02},
    {0xA0, 0x0A, 0x20, 0x02}, {0xA0, 0x0A, 0xA0, 0x0A}, {0xA0, 0x4A, 0xA4, 0x0A},
    {0xA1, 0x4A, 0xA4, 0x1A}, {0xA5, 0x4A, 0xA4, 0x5A}, {0xA5, 0x5A, 0xA5, 0x5A},
    {0xA5, 0xDA, 0xAD, 0x5A}, {0xA7, 0xDA, 0xAD, 0x7A}, {0xAF, 0xDA, 0xAD, 0xFA},
    {0xAF, 0xFA, 0xAF, 0xFA}, {0xBF, 0xFB, 0xAF, 0xFA}, {0xBF, 0xFB, 0xEF, 0xFE},
    {0xFF, 0xFF, 0xEF, 0xFE}, {0xFF, 0xFF, 0xFF, 0xFF},
};

struct Thresholds {
  uint8_t At[kCellRows][kCellColumns];
};

constexpr bool IsLit(uint8_t level, uint16_t row, uint16_t column) {
  return (HalftonePattern[level][row] >> (kCellColumns - 1 - column) & 1) != 0;
}

// The lowest level that lights each position of the cell.
constexpr Thresholds ThresholdsOfPattern() {
  Thresholds thresholds{};
  for (uint16_t row = 0; row < kCellRows; ++row)
    for (uint16_t column = 0; column < kCellColumns; ++column) {
      uint8_t level = 0;
      while (level < kLevels - 1 && !IsLit(level, row, column)) ++level;
      thresholds.At[row][column] = level;
    }
  return thresholds;
}

inline constexpr Thresholds CellThreshold = ThresholdsOfPattern();

// Every level lights exactly the positions whose threshold it reaches (so
// level 0 none: a byte of level 0 is dark at every position).
constexpr bool ThresholdsGiveThePattern() {
  for (uint8_t level = 0; level < kLevels; ++level)
    for (uint16_t row = 0; row < kCellRows; ++row)
      for (uint16_t column = 0; column < kCellColumns; ++column)
        if (IsLit(level, row, column) != (level >= CellThreshold.At[row][column])) return false;
  return true;
}
static_assert(ThresholdsGiveThePattern(), "the cell's patterns must be nested");

// For each cell row, 80h minus the threshold of each column, column 0 in the
// lowest byte: added to eight levels of 0 to 16, it carries no byte into the
// next.
constexpr uint64_t RowBiasOf(uint16_t row) {
  uint64_t bias = 0;
  for (uint16_t column = 0; column < kCellColumns; ++column)
    bias |= uint64_t{static_cast<uint8_t>(0x80 - CellThreshold.At[row][column])} << (8 * column);
  return bias;
}
inline constexpr uint64_t RowBias[kCellRows] = {RowBiasOf(0), RowBiasOf(1), RowBiasOf(2),
                                                RowBiasOf(3)};

// The output byte of eight levels on a cell row: bit 7 is the lowest byte's.
inline uint8_t LitBits(uint64_t levels, uint64_t rowBias) {
  uint64_t tops = (levels + rowBias) >> 7 & 0x0101010101010101;
  return static_cast<uint8_t>(tops * 0x8040201008040201 >> 56);
}

inline uint64_t EightLevels(const uint8_t* levels) {
  uint64_t word;
  std::memcpy(&word, levels, sizeof word);
  return word;
}

// Four levels, each twice: a source pixel that fills two output columns.
inline uint64_t FourLevelsDoubled(const uint8_t* levels) {
  uint32_t four;
  std::memcpy(&four, levels, sizeof four);
  uint64_t word = four;
  word = (word | word << 16) & 0x0000FFFF0000FFFF;
  word = (word | word << 8) & 0x00FF00FF00FF00FF;
  return word | word << 8;
}

// For each cell row, each column's threshold minus one, the columns of a byte
// from the rightmost down, twice: the order in which a movemask sets bits 0
// to 15 of two output bytes.
struct alignas(16) ThresholdVector {
  uint8_t Bytes[16];
};

constexpr ThresholdVector ThresholdVectorOf(uint16_t row) {
  ThresholdVector vector{};
  for (uint16_t i = 0; i < 16; ++i)
    vector.Bytes[i] = static_cast<uint8_t>(CellThreshold.At[row][kCellColumns - 1 - i % 8] - 1);
  return vector;
}
inline constexpr ThresholdVector RowThresholds[kCellRows] = {
    ThresholdVectorOf(0), ThresholdVectorOf(1), ThresholdVectorOf(2), ThresholdVectorOf(3)};

#if defined(__SSE2__)
inline __m128i RowThresholdsOf(uint16_t row) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(RowThresholds[row].Bytes));
}

// Sixteen levels, the pixels of two output bytes, each byte's from its
// rightmost pixel down. In WebAssembly one swizzle by a constant order puts
// them in place, which V8 builds as one byte shuffle (pshufb): the SSE2
// steps, which emscripten maps one by one, take six instructions there (three
// for the doubled levels below), and a general shuffle of constant lanes more.
inline __m128i SixteenLevelsReversed(const uint8_t* levels) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(levels));
#if defined(__wasm_simd128__)
  return wasm_i8x16_swizzle(v,
                            wasm_i8x16_const(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8));
#else
  v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B);
  return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
#endif
}

// Eight levels, each twice, the pixels of two output bytes at two columns a
// pixel, each byte's from its rightmost pixel down; in WebAssembly one
// swizzle, as above.
inline __m128i EightLevelsDoubledReversed(const uint8_t* levels) {
  __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(levels));
#if defined(__wasm_simd128__)
  return wasm_i8x16_swizzle(v, wasm_i8x16_const(3, 3, 2, 2, 1, 1, 0, 0, 7, 7, 6, 6, 5, 5, 4, 4));
#else
  v = _mm_unpacklo_epi8(v, v);
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B);
#endif
}

// Two output bytes, stored at `at` and `at` + 1; the bits outside `mask`
// stored dark.
inline void StoreLitPair(uint8_t* at, __m128i levels, __m128i rowThresholds,
                         uint32_t mask = 0xFFFF) {
  uint16_t bits = static_cast<uint16_t>(
      static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpgt_epi8(levels, rowThresholds))) & mask);
  std::memcpy(at, &bits, sizeof bits);
}
#endif

#if VEDIGRA_WIDE_BUILD
// The wide build's four output bytes at once: RowThresholds twice, and the
// levels of four bytes in each one's order for a movemask, put in place by
// one shuffle within each half of the vector.
VEDIGRA_WIDE_TARGET inline __m256i RowThresholdsWide(uint16_t row) {
  return _mm256_broadcastsi128_si256(
      _mm_load_si128(reinterpret_cast<const __m128i*>(RowThresholds[row].Bytes)));
}

// Thirty-two levels, the pixels of four output bytes, each byte's from its
// rightmost pixel down.
VEDIGRA_WIDE_TARGET inline __m256i ThirtyTwoLevelsReversed(const uint8_t* levels) {
  const __m256i reversed = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7,
                                            6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
  __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(levels));
  return _mm256_shuffle_epi8(v, reversed);
}

// Sixteen levels, each twice, the pixels of four output bytes at two
// columns a pixel, each byte's from its rightmost pixel down.
VEDIGRA_WIDE_TARGET inline __m256i SixteenLevelsDoubledReversed(const uint8_t* levels) {
  const __m256i doubled =
      _mm256_setr_epi8(3, 3, 2, 2, 1, 1, 0, 0, 7, 7, 6, 6, 5, 5, 4, 4,  //
                       11, 11, 10, 10, 9, 9, 8, 8, 15, 15, 14, 14, 13, 13, 12, 12);
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(levels));
  return _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(v), doubled);
}

// Four output bytes, stored from `at` on; the bits outside `mask` stored
// dark.
VEDIGRA_WIDE_TARGET inline void StoreLitQuad(uint8_t* at, __m256i levels, __m256i rowThresholds,
                                             uint32_t mask = ~uint32_t{0}) {
  uint32_t bits =
      static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(levels, rowThresholds))) & mask;
  std::memcpy(at, &bits, sizeof bits);
}
#endif

}  // namespace halftone
