#include "frontend/terminal/graphics/area_scaler.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace frontend::graphics {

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

constexpr uint32_t kNoRun = std::numeric_limits<uint32_t>::max();

// Across: for each target column, the values under its footprint weighted
// (a source row's pixels, or the columns of a target row summed down). The
// taps are known when compiling for the usual footprints of one to three
// columns; 0 takes them from the argument.
template <uint32_t Taps, typename Value, typename Sum>
void WeighAcross(const Value* values, const uint32_t* firsts, const uint32_t* weights,
                 uint32_t taps, uint32_t width, Sum* sums) {
  const uint32_t tapCount = Taps ? Taps : taps;
  for (uint32_t x = 0; x < width; ++x) {
    const Value* value = values + firsts[x];
    const uint32_t* weight = weights + std::size_t{x} * tapCount;
    uint32_t sum = 0;
    for (uint32_t t = 0; t < tapCount; ++t) sum += value[t] * weight[t];
    sums[x] = static_cast<Sum>(sum);
  }
}

template <typename Value, typename Sum>
void WeighAcrossOf(const Value* values, const uint32_t* firsts, const uint32_t* weights,
                   uint32_t taps, uint32_t width, Sum* sums) {
  auto weighAcross = taps == 1   ? WeighAcross<1, Value, Sum>
                     : taps == 2 ? WeighAcross<2, Value, Sum>
                     : taps == 3 ? WeighAcross<3, Value, Sum>
                                 : WeighAcross<0, Value, Sum>;
  weighAcross(values, firsts, weights, taps, width, sums);
}

// A sum has level k or more from thresholds[k - 1] on. The levels are known
// when compiling for the usual case; 0 takes them from the argument.
template <uint32_t Levels, typename Sum>
void CountLevels(const Sum* sums, const Sum* thresholds, uint32_t levels, uint32_t width,
                 uint8_t* out) {
  const uint32_t levelCount = Levels ? Levels : levels;
  for (uint32_t x = 0; x < width; ++x) {
    uint32_t level = 0;
    for (uint32_t t = 0; t < levelCount; ++t) level += sums[x] >= thresholds[t];
    out[x] = static_cast<uint8_t>(level);
  }
}

template <typename Sum>
void CountLevelsOf(const Sum* sums, const Sum* thresholds, uint32_t levels, uint32_t width,
                   uint8_t* out) {
  if (levels == kUsualMaxLevel)
    CountLevels<kUsualMaxLevel>(sums, thresholds, levels, width, out);
  else
    CountLevels<0>(sums, thresholds, levels, width, out);
}

// Two runs under a target row, weighed and counted in one pass. A weight is
// at most the source height, a uint16_t as the sums are: products the
// compiler widens in vector code.
template <uint32_t Levels>
void CountLevelsOfTwo(const uint16_t* first, uint16_t firstWeight, const uint16_t* second,
                      uint16_t secondWeight, const uint32_t* thresholds, uint32_t levels,
                      uint32_t width, uint8_t* out) {
  const uint32_t levelCount = Levels ? Levels : levels;
  for (uint32_t x = 0; x < width; ++x) {
    uint32_t sum = uint32_t{first[x]} * firstWeight + uint32_t{second[x]} * secondWeight;
    uint32_t level = 0;
    for (uint32_t t = 0; t < levelCount; ++t) level += sum >= thresholds[t];
    out[x] = static_cast<uint8_t>(level);
  }
}

// Many levels are divided out instead: the nearest, halves up.
void DivideLevels(const uint32_t* sums, uint64_t full, uint32_t levels, uint32_t width,
                  uint8_t* out) {
  for (uint32_t x = 0; x < width; ++x)
    out[x] = static_cast<uint8_t>((uint64_t{sums[x]} * levels * 2 + full) / (full * 2));
}

}  // namespace

void AreaScaler::Plan(uint32_t source, uint32_t target, Axis& axis) {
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

void AreaScaler::Prepare(uint16_t sourceWidth, uint16_t sourceHeight, uint32_t width,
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
  pixels_.assign((sourceWidth + 7u) / 8u * 8u + across_.taps, 0);
  // A target no taller than the source: each target row sums the rows
  // under it down first, so that it goes across once.
  acrossFirst_ = height >= sourceHeight;
  columns_.assign(acrossFirst_ ? 0 : pixels_.size(), 0);
  runOfRow_.assign(sourceHeight, 0);
  rowOfRun_.reserve(sourceHeight);
  slotSums_.assign(acrossFirst_ ? std::size_t{down_.taps} * width : 0, 0);
  slotRun_.assign(down_.taps, kNoRun);
  weighed_.assign(width, 0);
  footprintSums_.reserve(down_.taps);
  footprint_.reserve(down_.taps);
  above_.reserve(down_.taps);
  // Level k from k - 1/2 of the full sum on: sum x 2 x maxLevel >= (2k - 1) x full.
  uint64_t full = uint64_t{sourceWidth} * sourceHeight;
  for (uint32_t k = 1; k <= maxLevel_ && k <= kMaxCountedLevel; ++k) {
    thresholds_[k - 1] =
        static_cast<uint32_t>(((2 * k - 1) * full + 2 * maxLevel_ - 1) / (2 * maxLevel_));
    oneRunThresholds_[k - 1] =
        static_cast<uint16_t>((thresholds_[k - 1] + sourceHeight - 1u) / sourceHeight);
  }
}

// Numbers the runs of equal rows: two rows are equal when the pixels of the
// width are (the spare bits of a last byte not whole do not count).
void AreaScaler::FindRuns(const pc::GraphicsPicture& picture) {
  constexpr std::size_t kRowBytes = pc::GraphicsPicture::kMaxBytesPerRow;
  const uint32_t wholeBytes = sourceWidth_ / 8u;
  const auto lastMask = static_cast<uint8_t>(0xFF00u >> (sourceWidth_ % 8u));
  rowOfRun_.assign(1, 0);
  runOfRow_[0] = 0;
  for (uint32_t y = 1; y < sourceHeight_; ++y) {
    const uint8_t* row = picture.bits.data() + std::size_t{y} * kRowBytes;
    const uint8_t* above = row - kRowBytes;
    bool equal = std::memcmp(row, above, wholeBytes) == 0 &&
                 (lastMask == 0 || ((row[wholeBytes] ^ above[wholeBytes]) & lastMask) == 0);
    if (!equal) rowOfRun_.push_back(y);
    runOfRow_[y] = static_cast<uint32_t>(rowOfRun_.size() - 1);
  }
}

void AreaScaler::FootprintOf(uint32_t row, Footprint& footprint) const {
  footprint.clear();
  const uint32_t* weight = down_.weights.data() + std::size_t{row} * down_.taps;
  // The padding's zero weights end the footprint: the rows they would name
  // may lie past the page.
  for (uint32_t i = 0; i < down_.taps && weight[i] != 0; ++i) {
    uint32_t run = runOfRow_[down_.first[row] + i];
    if (!footprint.empty() && footprint.back().first == run)
      footprint.back().second += weight[i];
    else
      footprint.emplace_back(run, weight[i]);
  }
}

const uint8_t* AreaScaler::PixelsOf(const pc::GraphicsPicture& picture, uint32_t run) {
  const uint8_t* bits =
      picture.bits.data() + std::size_t{rowOfRun_[run]} * pc::GraphicsPicture::kMaxBytesPerRow;
  uint32_t bytesPerRow = (sourceWidth_ + 7u) / 8u;
  uint8_t* pixels = pixels_.data();
  for (uint32_t i = 0; i < bytesPerRow; ++i)
    std::memcpy(pixels + 8 * i, kPixelsOfByte[bits[i]].data(), 8);
  // A width that is not a whole number of bytes leaves its last byte's
  // spare pixels dark.
  std::fill(pixels + sourceWidth_, pixels + 8 * bytesPerRow, 0);
  return pixels;
}

const uint16_t* AreaScaler::SumsAcross(const pc::GraphicsPicture& picture, uint32_t run) {
  uint32_t slot = run % down_.taps;
  uint16_t* sums = slotSums_.data() + std::size_t{slot} * width_;
  if (slotRun_[slot] == run) return sums;
  slotRun_[slot] = run;
  // The weights of a target pixel add up to the source width: a uint16_t.
  WeighAcrossOf(PixelsOf(picture, run), across_.first.data(), across_.weights.data(), across_.taps,
                width_, sums);
  return sums;
}

void AreaScaler::AcrossThenDown(const pc::GraphicsPicture& picture, const Footprint& footprint,
                                uint8_t* out) {
  footprintSums_.clear();
  for (const auto& [run, weight] : footprint) footprintSums_.push_back(SumsAcross(picture, run));
  const uint16_t* const* sums = footprintSums_.data();
  const bool counted = maxLevel_ <= kMaxCountedLevel;
  // One run: its sums weigh the whole source height.
  if (footprint.size() == 1 && counted) {
    CountLevelsOf(sums[0], oneRunThresholds_, maxLevel_, width_, out);
    return;
  }
  if (footprint.size() == 2 && counted) {
    auto countLevels =
        maxLevel_ == kUsualMaxLevel ? CountLevelsOfTwo<kUsualMaxLevel> : CountLevelsOfTwo<0>;
    countLevels(sums[0], static_cast<uint16_t>(footprint[0].second), sums[1],
                static_cast<uint16_t>(footprint[1].second), thresholds_, maxLevel_, width_, out);
    return;
  }
  uint32_t* weighed = weighed_.data();
  std::fill(weighed, weighed + width_, 0);
  for (std::size_t i = 0; i < footprint.size(); ++i) {
    const uint16_t* sum = sums[i];
    const uint32_t weight = footprint[i].second;
    for (uint32_t x = 0; x < width_; ++x) weighed[x] += sum[x] * weight;
  }
  LevelsOfWeighed(out);
}

void AreaScaler::DownThenAcross(const pc::GraphicsPicture& picture, const Footprint& footprint,
                                uint8_t* out) {
  // The weights down add up to the source height: a uint16_t.
  uint16_t* columns = columns_.data();
  std::fill(columns_.begin(), columns_.end(), 0);
  for (const auto& [run, weight] : footprint) {
    const uint8_t* pixels = PixelsOf(picture, run);
    const auto rowWeight = static_cast<uint16_t>(weight);
    for (std::size_t x = 0; x < columns_.size(); ++x)
      columns[x] = static_cast<uint16_t>(columns[x] + pixels[x] * rowWeight);
  }
  WeighAcrossOf(columns, across_.first.data(), across_.weights.data(), across_.taps, width_,
                weighed_.data());
  LevelsOfWeighed(out);
}

void AreaScaler::LevelsOfWeighed(uint8_t* out) const {
  if (maxLevel_ <= kMaxCountedLevel)
    CountLevelsOf(weighed_.data(), thresholds_, maxLevel_, width_, out);
  else
    DivideLevels(weighed_.data(), uint64_t{sourceWidth_} * sourceHeight_, maxLevel_, width_, out);
}

void AreaScaler::Scale(const pc::GraphicsPicture& picture, uint8_t* levels, uint32_t stride,
                       uint32_t left, uint32_t top) {
  if (width_ == 0 || height_ == 0 || sourceWidth_ == 0 || sourceHeight_ == 0) return;
  FindRuns(picture);
  std::fill(slotRun_.begin(), slotRun_.end(), kNoRun);
  for (uint32_t k = 0; k < height_; ++k) {
    FootprintOf(k, footprint_);
    uint8_t* out = levels + std::size_t{top + k} * stride + left;
    if (k != 0 && footprint_ == above_) {
      std::memcpy(out, out - stride, width_);
      continue;
    }
    if (acrossFirst_)
      AcrossThenDown(picture, footprint_, out);
    else
      DownThenAcross(picture, footprint_, out);
    std::swap(footprint_, above_);
  }
}

}  // namespace frontend::graphics
