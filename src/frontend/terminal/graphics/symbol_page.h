#pragma once

// The graphics page in Unicode symbols, for a terminal without pixels: each
// cell a braille pattern of 2x4 dots. The page is shrunk by area coverage
// (a thin line keeps its share and never vanishes) and the coverage is
// diffused into lit and dark dots, so greys keep their brightness.

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/terminal/frame_breaks.h"
#include "frontend/terminal/graphics/area_scaler.h"
#include "frontend/terminal/graphics/page_box.h"
#include "platform/monitor.h"

namespace frontend::graphics {

class SymbolPage {
 public:
  // Appends the cells that differ from the last frame, all of them after
  // Forget; `breaks`, if given, gets a break after each row.
  void Encode(const pc::GraphicsPicture& picture, const CellBox& box, std::string& out,
              FrameBreaks* breaks = nullptr);
  // The terminal no longer shows the last frame.
  void Forget();

  // The braille dots of the cell (0 to 255, bit k as Unicode numbers the dots).
  uint8_t DotsAt(uint16_t column, uint16_t row) const;

 private:
  static constexpr uint8_t kMaxCoverage = 255;

  AreaScaler scaler_;
  CellBox box_;
  std::vector<uint8_t> coverage_;  // 2 x 4 dots a cell
  std::vector<int16_t> error_;     // the diffusion's carry, this dot row and the next
  std::vector<uint8_t> cells_;     // this frame's patterns
  std::vector<uint8_t> shown_;     // the terminal's, valid while known_
  bool known_ = false;
};

}  // namespace frontend::graphics
