#include "reference_area_scaler.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace frontend::graphics::testing {

namespace {

// The eight pixels of a page byte, a byte each, the leftmost first.
constexpr std::array<std::array<uint8_t, 8>, 256> kPixelsOfByte = [] {
  std::array<std::array<uint8_t, 8>, 256> table{};
  for (uint32_t byte = 0; byte < 256; ++byte)
    for (uint32_t bit = 0; bit < 8; ++bit) table[byte][bit] = (byte >> (7 - bit)) & 1;
  return table;
}();

// Four greys, as the sixel page has them: the case compiled for.
constexpr uint32_t kUsualMaxLevel = 3;

}  // namespace

void ReferenceAreaScaler::Plan(uint32_t source, uint32_t target, Axis& axis) {
  // Target pixel k spans [k x source, (k+1) x source) and source pixel i spans
  // [i x target, (i+1) x target): the weights of a target pixel add up to source.
  auto firstOf = [&](uint32_t k) { return static_cast<uint32_t>(uint64_t{k} * source / target); };
  auto lastOf = [&](uint32_t k) {
    return static_cast<uint32_t>((uint64_t{k} * source + source - 1) / target);
  };
  axis.taps = 0;
  for (uint32_t k = 0; k < target; ++k) axis.taps = std::max(axis.taps, lastOf(k) - firstOf(k) + 1);
  axis.first.assign(target, 0);
  axis.weights.assign(std::size_t{target} * axis.taps, 0);
  for (uint32_t k = 0; k < target; ++k) {
    uint64_t begin = uint64_t{k} * source;
    uint64_t end = begin + source;
    axis.first[k] = firstOf(k);
    uint32_t* weight = axis.weights.data() + std::size_t{k} * axis.taps;
    for (uint32_t i = firstOf(k); i <= lastOf(k); ++i) {
      uint64_t from = std::max<uint64_t>(begin, uint64_t{i} * target);
      uint64_t to = std::min<uint64_t>(end, uint64_t{i + 1} * target);
      *weight++ = static_cast<uint32_t>(to - from);
    }
  }
}

void ReferenceAreaScaler::Prepare(uint16_t sourceWidth, uint16_t sourceHeight, uint32_t width,
                                  uint32_t height, uint8_t maxLevel) {
  if (sourceWidth == sourceWidth_ && sourceHeight == sourceHeight_ && width == width_ &&
      height == height_ && maxLevel == maxLevel_)
    return;
  sourceWidth_ = sourceWidth;
  sourceHeight_ = sourceHeight;
  width_ = width;
  height_ = height;
  maxLevel_ = maxLevel == 0 ? 1 : maxLevel;
  if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0) return;
  Plan(sourceWidth, width, across_);
  Plan(sourceHeight, height, down_);
  // The padding past the last column holds dark pixels for the zero weights
  // that the last target pixels' taps reach.
  unpackedStride_ = (sourceWidth + 7u) / 8u * 8u + across_.taps;
  unpacked_.assign(std::size_t{unpackedStride_} * sourceHeight, 0);
  columns_.assign(unpackedStride_, 0);
  // Level k from k - 1/2 of the full sum on: sum x 2 x maxLevel >= (2k - 1) x full.
  uint64_t full = uint64_t{sourceWidth} * sourceHeight;
  for (uint32_t k = 1; k <= maxLevel_ && k <= kMaxCountedLevel; ++k)
    thresholds_[k - 1] =
        static_cast<uint32_t>(((2 * k - 1) * full + 2 * maxLevel_ - 1) / (2 * maxLevel_));
}

void ReferenceAreaScaler::Unpack(const pc::GraphicsPicture& picture) {
  uint32_t bytesPerRow = (sourceWidth_ + 7u) / 8u;
  for (uint32_t y = 0; y < sourceHeight_; ++y) {
    const uint8_t* bits =
        picture.bits.data() + std::size_t{y} * pc::GraphicsPicture::kMaxBytesPerRow;
    uint8_t* pixels = unpacked_.data() + std::size_t{y} * unpackedStride_;
    for (uint32_t i = 0; i < bytesPerRow; ++i)
      std::memcpy(pixels + 8 * i, kPixelsOfByte[bits[i]].data(), 8);
    // A width that is not a whole number of bytes leaves its last byte's
    // spare pixels dark.
    std::fill(pixels + sourceWidth_, pixels + 8 * bytesPerRow, 0);
  }
}

namespace {

// Across and into levels, for one target row: the column sums under each
// target pixel, weighted, then rounded to the nearest level (a sum has level
// k or more from thresholds[k - 1] on). Taps and levels are known when
// compiling for the usual case, the sixel page's few levels over footprints
// of one to three columns; 0 takes them from the arguments.
template <uint32_t Taps, uint32_t Levels>
void LevelsAcross(const uint32_t* columns, const uint32_t* firsts, const uint32_t* weights,
                  uint32_t taps, uint32_t width, const uint32_t* thresholds, uint32_t levels,
                  uint8_t* out) {
  const uint32_t tapCount = Taps ? Taps : taps;
  const uint32_t levelCount = Levels ? Levels : levels;
  for (uint32_t x = 0; x < width; ++x) {
    const uint32_t* column = columns + firsts[x];
    const uint32_t* weight = weights + std::size_t{x} * tapCount;
    uint32_t sum = 0;
    for (uint32_t t = 0; t < tapCount; ++t) sum += column[t] * weight[t];
    uint32_t level = 0;
    for (uint32_t t = 0; t < levelCount; ++t) level += sum >= thresholds[t];
    out[x] = static_cast<uint8_t>(level);
  }
}

// Many levels are divided out instead.
void DividedLevelsAcross(const uint32_t* columns, const uint32_t* firsts, const uint32_t* weights,
                         uint32_t taps, uint32_t width, uint64_t full, uint32_t levels,
                         uint8_t* out) {
  for (uint32_t x = 0; x < width; ++x) {
    const uint32_t* column = columns + firsts[x];
    const uint32_t* weight = weights + std::size_t{x} * taps;
    uint64_t sum = 0;
    for (uint32_t t = 0; t < taps; ++t) sum += column[t] * weight[t];
    out[x] = static_cast<uint8_t>((sum * levels * 2 + full) / (full * 2));
  }
}

}  // namespace

void ReferenceAreaScaler::Scale(const pc::GraphicsPicture& picture, uint8_t* levels,
                                uint32_t stride, uint32_t left, uint32_t top) {
  if (width_ == 0 || height_ == 0 || sourceWidth_ == 0 || sourceHeight_ == 0) return;
  Unpack(picture);
  uint32_t* columns = columns_.data();
  for (uint32_t k = 0; k < height_; ++k) {
    // Down: the source rows under target row k, weighted, summed per column.
    std::fill(columns, columns + unpackedStride_, 0);
    const uint32_t* rowWeight = down_.weights.data() + std::size_t{k} * down_.taps;
    // The padding's zero weights end the footprint: the rows they would name
    // may lie past the page.
    for (uint32_t i = 0; i < down_.taps && rowWeight[i] != 0; ++i) {
      const uint8_t* pixels = unpacked_.data() + std::size_t{down_.first[k] + i} * unpackedStride_;
      uint32_t weight = rowWeight[i];
      for (uint32_t x = 0; x < unpackedStride_; ++x) columns[x] += pixels[x] * weight;
    }
    uint8_t* out = levels + std::size_t{top + k} * stride + left;
    const uint32_t* firsts = across_.first.data();
    const uint32_t* weights = across_.weights.data();
    if (maxLevel_ > kMaxCountedLevel) {
      DividedLevelsAcross(columns, firsts, weights, across_.taps, width_,
                          uint64_t{sourceWidth_} * sourceHeight_, maxLevel_, out);
      continue;
    }
    constexpr uint32_t kUsual = kUsualMaxLevel;
    auto levelsAcross = maxLevel_ != kUsual ? LevelsAcross<0, 0>
                        : across_.taps == 1 ? LevelsAcross<1, kUsual>
                        : across_.taps == 2 ? LevelsAcross<2, kUsual>
                        : across_.taps == 3 ? LevelsAcross<3, kUsual>
                                            : LevelsAcross<0, kUsual>;
    levelsAcross(columns, firsts, weights, across_.taps, width_, thresholds_, maxLevel_, out);
  }
}

}  // namespace frontend::graphics::testing
