#pragma once

// The kitty graphics protocol: the page uploaded as a PNG (a=t), placed over
// a box of cells that the terminal scales it into (a=p), and deleted with
// its data on leaving graphics (a=d). Frames take turns between two image
// ids: a frame's upload under the one the terminal does not show, then its
// placement, then the other deleted; so the last frame stays in view while
// the next one's chunks come, however slowly. Every command is quiet (q=2):
// no reply comes back among the keys. The upload may be broken off between
// its chunks: there it is ended with an empty last chunk, which the terminal
// cannot decode and drops, and its image is deleted.

#include <cstdint>
#include <string>

#include "frontend/terminal/frame_breaks.h"
#include "frontend/terminal/graphics/page_box.h"
#include "platform/monitor.h"

namespace frontend::graphics {

inline constexpr uint32_t kKittyImageIds[] = {7215, 7216};  // ours alone in the terminal

class KittyEncoder {
 public:
  // The PNG's bytes a chunk: 4096 characters of base64, the most a chunk may hold.
  static constexpr std::size_t kChunkBytes = 3072;

  // Appends the upload and the placement at the box's top left cell; the
  // cursor does not move. `breaks`, if given, gets a break after each chunk
  // of `chunkBytes` (a multiple of 3, at most kChunkBytes).
  void Encode(const pc::GraphicsPicture& picture, const CellBox& box, std::string& out,
              FrameBreaks* breaks = nullptr, std::size_t chunkBytes = kChunkBytes);
  // The terminal shows neither image (the page was left): the next frame
  // goes under the first id.
  void Forget() { shown_ = -1; }

 private:
  std::string png_;
  int shown_ = -1;  // which of kKittyImageIds the terminal shows, -1 none
};

// Appends the commands that delete both images, their placements and data.
void AppendKittyDelete(std::string& out);

}  // namespace frontend::graphics
