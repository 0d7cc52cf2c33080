#pragma once

// Resamples the one-bit graphics page to another size by area averaging: each
// target pixel takes the share of lit source pixels under its footprint, so a
// scale that is not whole gives greys instead of dropped rows or columns, and
// a line one pixel thin never vanishes when the page is shrunk.
//
// Runs of equal source rows count as one row, so that a target row whose
// footprint covers the same runs with the same weights as the row above is
// that row again, and is copied. Scaled up (the sixel page), a target row
// weighs the across sums of the runs under it, each run summed across once
// into the target's columns; scaled down (symbols, blocks), it sums the rows
// under it down each source column, then across.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/monitor.h"

namespace frontend::graphics {

class AreaScaler {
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
  // A target row's footprint down, in runs of equal source rows: the run
  // and the weight of its rows under the footprint, top first.
  using Footprint = std::vector<std::pair<uint32_t, uint32_t>>;

  static void Plan(uint32_t source, uint32_t target, Axis& axis);
  void FindRuns(const pc::GraphicsPicture& picture);
  void FootprintOf(uint32_t row, Footprint& footprint) const;
  const uint8_t* PixelsOf(const pc::GraphicsPicture& picture, uint32_t run);
  const uint16_t* SumsAcross(const pc::GraphicsPicture& picture, uint32_t run);
  void AcrossThenDown(const pc::GraphicsPicture& picture, const Footprint& footprint, uint8_t* out);
  void DownThenAcross(const pc::GraphicsPicture& picture, const Footprint& footprint, uint8_t* out);
  void LevelsOfWeighed(uint8_t* out) const;

  uint16_t sourceWidth_ = 0;
  uint16_t sourceHeight_ = 0;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  uint8_t maxLevel_ = 1;
  Axis across_, down_;
  std::vector<uint32_t> runOfRow_;  // for each source row, its run of equal rows
  std::vector<uint32_t> rowOfRun_;  // for each run, its first row
  bool acrossFirst_ = true;
  std::vector<uint8_t> pixels_;    // one source row, a byte 0 or 1 a pixel, padded dark
  std::vector<uint16_t> columns_;  // down first: a target row's sums down each column
  // The across sums of the runs that the current footprint covers: run r in
  // slot r mod the down taps, as a footprint covers that many runs at most.
  std::vector<uint16_t> slotSums_;
  std::vector<uint32_t> slotRun_;
  std::vector<uint32_t> weighed_;  // a target row's weighted sums, before their levels
  std::vector<const uint16_t*> footprintSums_;
  Footprint footprint_, above_;
  // Few levels are counted against thresholds, many are divided out. A
  // footprint of one run weighs its sums by the source height, so its
  // thresholds are those over the source height, rounded up.
  static constexpr uint8_t kMaxCountedLevel = 15;
  uint32_t thresholds_[kMaxCountedLevel] = {};
  uint16_t oneRunThresholds_[kMaxCountedLevel] = {};
};

}  // namespace frontend::graphics
