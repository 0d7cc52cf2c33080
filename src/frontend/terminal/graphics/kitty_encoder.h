#pragma once

// The kitty graphics protocol: the page uploaded as a PNG under one image id
// (a=t), placed over a box of cells that the terminal scales it into (a=p),
// and deleted with its data on leaving graphics (a=d). Every command is
// quiet (q=2): no reply comes back among the keys.

#include <cstdint>
#include <string>

#include "frontend/terminal/graphics/page_box.h"
#include "platform/monitor.h"

namespace frontend::graphics {

inline constexpr uint32_t kKittyImageId = 7215;  // ours alone in the terminal

class KittyEncoder {
 public:
  // Appends the upload and the placement at the box's top left cell; the
  // cursor does not move.
  void Encode(const pc::GraphicsPicture& picture, const CellBox& box, std::string& out);

 private:
  std::string png_;
};

// Appends the command that deletes the image, its placements and its data.
void AppendKittyDelete(std::string& out);

}  // namespace frontend::graphics
