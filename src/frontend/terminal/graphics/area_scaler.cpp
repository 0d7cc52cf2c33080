#include "frontend/terminal/graphics/area_scaler.h"

#include <algorithm>

namespace pc::graphics {

void AreaScaler::Plan(uint32_t source, uint32_t target, std::vector<Footprint>& footprints,
                      std::vector<uint32_t>& weights) {
  // Target pixel k spans [k x source, (k+1) x source) and source pixel i spans
  // [i x target, (i+1) x target): the weights of a target pixel add up to source.
  footprints.clear();
  weights.clear();
  for (uint32_t k = 0; k < target; ++k) {
    uint64_t begin = uint64_t{k} * source;
    uint64_t end = begin + source;
    uint32_t first = static_cast<uint32_t>(begin / target);
    uint32_t last = static_cast<uint32_t>((end - 1) / target);
    footprints.push_back({first, last - first + 1, static_cast<uint32_t>(weights.size())});
    for (uint32_t i = first; i <= last; ++i) {
      uint64_t from = std::max<uint64_t>(begin, uint64_t{i} * target);
      uint64_t to = std::min<uint64_t>(end, uint64_t{i + 1} * target);
      weights.push_back(static_cast<uint32_t>(to - from));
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
  Plan(sourceWidth, width, columns_, columnWeights_);
  Plan(sourceHeight, height, rows_, rowWeights_);
  sourceRow_.assign(sourceWidth, 0);
  horizontal_.assign(std::size_t{width} * sourceHeight, 0);
  vertical_.assign(width, 0);
  // Level k from k - 1/2 of the full sum on: sum x 2 x maxLevel >= (2k - 1) x full.
  uint64_t full = uint64_t{sourceWidth} * sourceHeight;
  for (uint32_t k = 1; k <= maxLevel_ && k <= kMaxCountedLevel; ++k)
    thresholds_[k - 1] =
        static_cast<uint32_t>(((2 * k - 1) * full + 2 * maxLevel_ - 1) / (2 * maxLevel_));
}

void AreaScaler::Scale(const GraphicsPicture& picture, uint8_t* levels, uint32_t stride,
                       uint32_t left, uint32_t top) {
  if (width_ == 0 || height_ == 0 || sourceWidth_ == 0 || sourceHeight_ == 0) return;
  // Across: each source row into width_ sums of up to sourceWidth_.
  for (uint32_t y = 0; y < sourceHeight_; ++y) {
    const uint8_t* bits = picture.bits.data() + std::size_t{y} * GraphicsPicture::kMaxBytesPerRow;
    for (uint32_t x = 0; x < sourceWidth_; ++x) sourceRow_[x] = (bits[x >> 3] >> (7 - (x & 7))) & 1;
    uint32_t* sums = horizontal_.data() + std::size_t{y} * width_;
    for (uint32_t k = 0; k < width_; ++k) {
      const Footprint& f = columns_[k];
      const uint8_t* lit = sourceRow_.data() + f.first;
      const uint32_t* weight = columnWeights_.data() + f.weights;
      uint32_t sum = 0;
      for (uint32_t i = 0; i < f.count; ++i) sum += lit[i] * weight[i];
      sums[k] = sum;
    }
  }
  // Down: the rows' sums weighted into levels, rounded to the nearest: a sum
  // has level k or more from thresholds_[k - 1] on.
  for (uint32_t k = 0; k < height_; ++k) {
    const Footprint& f = rows_[k];
    uint8_t* out = levels + std::size_t{top + k} * stride + left;
    uint32_t* sums = vertical_.data();
    std::fill(sums, sums + width_, 0);
    for (uint32_t i = 0; i < f.count; ++i) {
      const uint32_t* across = horizontal_.data() + std::size_t{f.first + i} * width_;
      uint32_t weight = rowWeights_[f.weights + i];
      for (uint32_t x = 0; x < width_; ++x) sums[x] += across[x] * weight;
    }
    if (maxLevel_ <= kMaxCountedLevel) {
      for (uint32_t x = 0; x < width_; ++x) {
        uint8_t level = 0;
        for (uint8_t t = 0; t < maxLevel_; ++t) level += sums[x] >= thresholds_[t];
        out[x] = level;
      }
    } else {
      uint64_t full = uint64_t{sourceWidth_} * sourceHeight_;
      for (uint32_t x = 0; x < width_; ++x)
        out[x] = static_cast<uint8_t>((uint64_t{sums[x]} * maxLevel_ * 2 + full) / (full * 2));
    }
  }
}

}  // namespace pc::graphics
