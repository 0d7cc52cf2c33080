#pragma once

// The kitty graphics protocol: the page uploaded as a PNG under one image id
// (a=t), placed over a box of cells that the terminal scales it into (a=p),
// and deleted with its data on leaving graphics (a=d). Every command is
// quiet (q=2): no reply comes back among the keys. The upload may be broken
// off between its chunks: there it is ended with an empty last chunk, which
// the terminal cannot decode and drops, and the image is deleted.

#include <cstdint>
#include <string>

#include "frontend/terminal/frame_breaks.h"
#include "frontend/terminal/graphics/page_box.h"
#include "platform/monitor.h"

namespace frontend::graphics {

inline constexpr uint32_t kKittyImageId = 7215;  // ours alone in the terminal

class KittyEncoder {
 public:
  // The PNG's bytes a chunk: 4096 characters of base64, the most a chunk may hold.
  static constexpr std::size_t kChunkBytes = 3072;

  // Appends the upload and the placement at the box's top left cell; the
  // cursor does not move. `breaks`, if given, gets a break after each chunk
  // of `chunkBytes` (a multiple of 3, at most kChunkBytes).
  void Encode(const pc::GraphicsPicture& picture, const CellBox& box, std::string& out,
              FrameBreaks* breaks = nullptr, std::size_t chunkBytes = kChunkBytes);

 private:
  std::string png_;
};

// Appends the command that deletes the image, its placements and its data.
void AppendKittyDelete(std::string& out);

}  // namespace frontend::graphics
