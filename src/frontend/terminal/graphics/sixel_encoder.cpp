#include "frontend/terminal/graphics/sixel_encoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>

namespace frontend::graphics {

namespace {

constexpr std::size_t kMaxDigits = 10;  // of a uint32_t

char* WriteNumber(uint32_t value, char* out) {
  return std::to_chars(out, out + kMaxDigits, value).ptr;
}

void AppendNumber(uint32_t value, std::string& out) {
  std::array<char, kMaxDigits> digits;
  out.append(digits.data(), WriteNumber(value, digits.data()));
}

// A run of one sixel: repeated from four on, where "!<count><sixel>" is no
// longer than the sixels themselves. A short run writes three sixels
// whatever its length (the buffer has room): fewer branches.
char* WriteRun(char sixel, uint32_t count, char* out) {
  if (count > 3) {
    *out++ = '!';
    out = WriteNumber(count, out);
    *out++ = sixel;
    return out;
  }
  out[0] = out[1] = out[2] = sixel;
  return out + count;
}

// Eight bytes as one word, the first lowest, whatever the machine's order.
uint64_t LoadWord(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// Bit i set where byte i of the two words differs: 80h marks each byte that
// is not zero in their difference, and one multiplication gathers the marks.
uint64_t DifferingBytes(uint64_t a, uint64_t b) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
  uint64_t difference = a ^ b;
  uint64_t marks = (((difference & kLow7) + kLow7) | difference) & ~kLow7;
  return ((marks >> 7) * 0x0102040810204080) >> 56;
}

// The columns of a pass that read beyond its end, in whole words of 64.
constexpr uint32_t kWordColumns = 64;

// One level's pass over columns [0, end): a run of sixels for each stretch of
// equal columns. The runs begin where a column differs from the one before,
// found 64 columns at a time, so that the branches follow the words and not
// every column. bits[-1] and bits[end .. end + 63] are the caller's to use.
char* WritePass(uint8_t* bits, uint32_t end, char* at) {
  bits[-1] = bits[0];  // no run begins before the first
  // The byte at the end differs from the last run's: it ends that run.
  bits[end] = static_cast<uint8_t>(~bits[end - 1]);
  uint32_t start = 0;
  for (uint32_t base = 0; base <= end; base += kWordColumns) {
    uint64_t begins = 0;
    for (uint32_t i = 0; i < kWordColumns; i += 8)
      begins |= DifferingBytes(LoadWord(bits + base + i), LoadWord(bits + base + i - 1)) << i;
    if (end - base < kWordColumns - 1) begins &= (uint64_t{2} << (end - base)) - 1;
    while (begins != 0) {
      uint32_t x = base + static_cast<uint32_t>(std::countr_zero(begins));
      begins &= begins - 1;
      at = WriteRun(static_cast<char>(0x3F + bits[start]), x - start, at);
      start = x;
    }
  }
  bits[end] = 0;
  return at;
}

// Up to this many levels, each level's bits of a band are found in a pass of
// its own over the band's rows (comparisons the compiler makes vector ones);
// past it, each pixel sets the bit of its level.
constexpr uint32_t kMaxLevelsByPass = 16;

// The sixels of one level in a band: bit k of a column's byte for row k at
// that level. Rows is the band's height when compiling for whole bands of
// six; 0 takes it from the argument.
template <uint32_t Rows>
void LevelBits(const uint8_t* rows, uint32_t width, uint32_t bandRows, uint8_t level, uint8_t top,
               uint8_t* bits) {
  const uint32_t rowCount = Rows ? Rows : bandRows;
  for (uint32_t x = 0; x < width; ++x) {
    uint8_t sixel = 0;
    for (uint32_t k = 0; k < rowCount; ++k)
      sixel |= std::min(rows[std::size_t{k} * width + x], top) == level
                   ? static_cast<uint8_t>(1u << k)
                   : uint8_t{0};
    bits[x] = sixel;
  }
}

}  // namespace

void SixelEncoder::Encode(const uint8_t* levels, uint32_t width, uint32_t height,
                          uint8_t levelCount, std::string& out) {
  if (levelCount < 2) levelCount = 2;
  const auto top = static_cast<uint8_t>(levelCount - 1);
  // P1 = 9 and the raster attributes: square pixels. P2 = 0 asks the
  // terminal to paint the image in register 0 (black) first, but not every
  // terminal does: some leave unpainted pixels transparent over the cell
  // background. So each band begins with a pass of level 0 over the whole
  // width, and the frame covers the one before wherever it is shown.
  out += "\x1bP9;0q\"1;1;";
  AppendNumber(width, out);
  out += ';';
  AppendNumber(height, out);
  for (uint32_t level = 0; level < levelCount; ++level) {
    out += '#';
    AppendNumber(level, out);
    out += ";2;";
    uint32_t percent = (level * 100 + top / 2u) / top;
    AppendNumber(percent, out);
    out += ';';
    AppendNumber(percent, out);
    out += ';';
    AppendNumber(percent, out);
  }
  // Each level's sixels, with a byte before them and a word after them for
  // its pass (WritePass).
  const std::size_t bitsStride = 1 + std::size_t{width} + kWordColumns;
  bandBits_.assign(levelCount * bitsStride, 0);
  // A band's bytes at most: its separator, the level 0 pass, and for each
  // other level "$#<level>" and no more than a byte a column (a repeat is
  // never longer than the sixels it stands for), and two for a short run.
  band_.resize(1 + 2 + 2 + kMaxDigits + (levelCount - 1u) * (2 + 3 + std::size_t{width}) + 2);
  for (uint32_t bandTop = 0; bandTop < height; bandTop += 6) {
    uint32_t bandRows = std::min<uint32_t>(6, height - bandTop);
    const uint8_t* rows = levels + std::size_t{bandTop} * width;
    if (levelCount <= kMaxLevelsByPass) {
      auto levelBits = bandRows == 6 ? LevelBits<6> : LevelBits<0>;
      for (uint32_t level = 1; level < levelCount; ++level)
        levelBits(rows, width, bandRows, static_cast<uint8_t>(level), top,
                  bandBits_.data() + level * bitsStride + 1);
    } else {
      for (uint32_t level = 1; level < levelCount; ++level)
        std::fill_n(bandBits_.data() + level * bitsStride + 1, width, 0);
      for (uint32_t k = 0; k < bandRows; ++k) {
        const uint8_t* row = rows + std::size_t{k} * width;
        const auto bit = static_cast<uint8_t>(1u << k);
        for (uint32_t x = 0; x < width; ++x)
          bandBits_[std::min(row[x], top) * bitsStride + 1 + x] |= bit;
      }
    }
    char* at = band_.data();
    if (bandTop != 0) *at++ = '-';
    // Level 0 under the whole band, in the band's own rows only: a sixel
    // reaching below the last row would make the image taller.
    *at++ = '#';
    *at++ = '0';
    at = WriteRun(static_cast<char>(0x3F + (1u << bandRows) - 1), width, at);
    for (uint32_t level = 1; level < levelCount; ++level) {
      uint8_t* bits = bandBits_.data() + level * bitsStride + 1;
      // Columns after the last painted one need no sixels: the pass ends
      // there, and a level no pixel of the band has needs no pass.
      uint32_t end = width;
      while (end > 0 && bits[end - 1] == 0) --end;
      if (end == 0) continue;
      *at++ = '$';
      *at++ = '#';
      at = WriteNumber(level, at);
      at = WritePass(bits, end, at);
    }
    out.append(band_.data(), at);
  }
  out += "\x1b\\";
}

}  // namespace frontend::graphics
