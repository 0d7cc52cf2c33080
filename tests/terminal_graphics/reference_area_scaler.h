#pragma once

// The area scaler as it was before it summed across first and reused equal
// rows, kept as the reference that AreaScaler must equal level for level: it
// sums down each source column under a target row, then across, for every
// target row.

#include <cstdint>
#include <vector>

#include "platform/monitor.h"

namespace frontend::graphics::testing {

class ReferenceAreaScaler {
 public:
  // Target levels run from 0 (no source pixel lit) to maxLevel (all lit).
  void Prepare(uint16_t sourceWidth, uint16_t sourceHeight, uint32_t width, uint32_t height,
               uint8_t maxLevel);

  // Writes the levels of the target into `levels`, row after row, `stride`
  // bytes a row, starting at column `left` of the row `top`.
  void Scale(const pc::GraphicsPicture& picture, uint8_t* levels, uint32_t stride, uint32_t left,
             uint32_t top);

  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }

 private:
  // Which source pixels one target pixel covers along an axis, and how much
  // of each, in units of 1/target of a source pixel: `taps` weights from
  // source pixel `first` on, the same number for every target pixel of the
  // axis, padded with zero weights.
  struct Axis {
    uint32_t taps = 0;
    std::vector<uint32_t> first;    // a source index for each target pixel
    std::vector<uint32_t> weights;  // taps for each target pixel
  };
  static void Plan(uint32_t source, uint32_t target, Axis& axis);
  void Unpack(const pc::GraphicsPicture& picture);

  uint16_t sourceWidth_ = 0;
  uint16_t sourceHeight_ = 0;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  uint8_t maxLevel_ = 1;
  Axis across_, down_;
  uint32_t unpackedStride_ = 0;    // the source width, rounded up, and the taps' reach
  std::vector<uint8_t> unpacked_;  // the page, a byte 0 or 1 a pixel
  std::vector<uint32_t> columns_;  // one target row's sums down each source column
  // Few levels are counted against thresholds, many are divided out.
  static constexpr uint8_t kMaxCountedLevel = 15;
  uint32_t thresholds_[kMaxCountedLevel] = {};
};

}  // namespace frontend::graphics::testing
