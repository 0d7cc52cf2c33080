#include "reference_sixel_encoder.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace frontend::graphics::testing {

namespace {

void AppendNumber(uint32_t value, std::string& out) {
  std::array<char, 12> digits;
  auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  out.append(digits.data(), end);
}

}  // namespace

void ReferenceSixelEncoder::EmitRun(char sixel, uint32_t count, std::string& out) {
  if (count > 3) {
    out += '!';
    AppendNumber(count, out);
    out += sixel;
  } else {
    out.append(count, sixel);
  }
}

void ReferenceSixelEncoder::Encode(const uint8_t* levels, uint32_t width, uint32_t height,
                                   uint8_t levelCount, std::string& out) {
  if (levelCount < 2) levelCount = 2;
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
    uint32_t percent = (level * 100 + (levelCount - 1u) / 2) / (levelCount - 1u);
    AppendNumber(percent, out);
    out += ';';
    AppendNumber(percent, out);
    out += ';';
    AppendNumber(percent, out);
  }
  bandBits_.assign(std::size_t{levelCount} * width, 0);
  std::array<bool, 256> used{};
  for (uint32_t top = 0; top < height; top += 6) {
    uint32_t bandRows = std::min<uint32_t>(6, height - top);
    used.fill(false);
    for (uint32_t k = 0; k < bandRows; ++k) {
      const uint8_t* row = levels + std::size_t{top + k} * width;
      uint8_t bit = static_cast<uint8_t>(1u << k);
      for (uint32_t x = 0; x < width; ++x) {
        uint8_t level = row[x] < levelCount ? row[x] : levelCount - 1;
        bandBits_[std::size_t{level} * width + x] |= bit;
        used[level] = true;
      }
    }
    if (top != 0) out += '-';
    // Level 0 under the whole band, in the band's own rows only: a sixel
    // reaching below the last row would make the image taller.
    out += "#0";
    EmitRun(static_cast<char>(0x3F + (1u << bandRows) - 1), width, out);
    std::fill(bandBits_.data(), bandBits_.data() + width, 0);
    for (uint32_t level = 1; level < levelCount; ++level) {
      if (!used[level]) continue;
      uint8_t* bits = bandBits_.data() + std::size_t{level} * width;
      // Columns after the last painted one need no sixels: the pass ends there.
      uint32_t end = width;
      while (end > 0 && bits[end - 1] == 0) --end;
      out += "$#";
      AppendNumber(level, out);
      uint32_t x = 0;
      while (x < end) {
        uint8_t value = bits[x];
        uint32_t run = 1;
        while (x + run < end && bits[x + run] == value) ++run;
        EmitRun(static_cast<char>(0x3F + value), run, out);
        x += run;
      }
      std::fill(bits, bits + width, 0);
    }
  }
  out += "\x1b\\";
}

}  // namespace frontend::graphics::testing
