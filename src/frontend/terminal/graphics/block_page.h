#pragma once

// The graphics page in code page 437's block glyphs, for a terminal whose
// font has nothing more (the Linux console): each cell two pixels, one
// above the other, drawn as ▀ ▄ █ or a blank, or as one of the shades ░ ▒ ▓
// where both halves are alike, each in grey or white on black. The page is
// shrunk by area coverage, so a thin line keeps its share of a cell.

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/terminal/frame_breaks.h"
#include "frontend/terminal/graphics/area_scaler.h"
#include "frontend/terminal/graphics/page_box.h"
#include "platform/monitor.h"

namespace frontend::graphics {

// One look of a cell: a glyph in grey (SGR 37) or white (SGR 1;37) on black.
struct BlockLook {
  const char* glyph;  // UTF-8
  bool white;
  // How bright each half of the cell looks, 0 to 255.
  uint8_t top;
  uint8_t bottom;
};

class BlockPage {
 public:
  // Appends the cells that differ from the last frame, all of them after
  // Forget; `breaks`, if given, gets a break after each row.
  void Encode(const pc::GraphicsPicture& picture, const CellBox& box, std::string& out,
              FrameBreaks* breaks = nullptr);
  // The terminal no longer shows the last frame.
  void Forget();

  // The look of a cell of the last frame.
  const BlockLook& LookAt(uint16_t column, uint16_t row) const;

  // The look that comes nearest to halves of these brightnesses.
  static uint8_t NearestLook(uint8_t top, uint8_t bottom);
  static const BlockLook& Look(uint8_t index);

 private:
  AreaScaler scaler_;
  CellBox box_;
  // The brightness of each half cell: for each cell row a row of tops, then
  // a row of bottoms.
  std::vector<uint8_t> halves_;
  std::vector<uint8_t> cells_;  // this frame's looks
  std::vector<uint8_t> shown_;  // the terminal's, valid while known_
  bool known_ = false;
};

}  // namespace frontend::graphics
