#pragma once

// The graphics page as a PNG file: one-bit grey, the bits as the card shows
// them, in stored (uncompressed) deflate blocks. No library: the format is
// small and the page is 31 KB.

#include <cstdint>
#include <string>

#include "platform/monitor.h"

namespace frontend::graphics {

// Replaces out with the PNG of the picture's width x height pixels.
void EncodePng(const pc::GraphicsPicture& picture, std::string& out);

}  // namespace frontend::graphics
