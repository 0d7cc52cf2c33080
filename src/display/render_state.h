#pragma once

// Inside the display: the state its parts share, for display/*.cpp only.
// AllocImageBuffer keeps the ImageBuffer's segment; RenderBegin sets the
// render state, the pixel sinks advance it, and the view reads the image's
// size and zoom from it.

#include <cstdint>

// The segment of the ImageBuffer block that AllocImageBuffer obtained.
uint16_t ImageBufferSegment();

struct RenderState {
  uint16_t Width = 0;  // source pixels, from the image descriptor
  uint16_t Height = 0;
  uint16_t ZoomX = 1;  // 1 or 2: each source pixel fills ZoomX x ZoomY buffer pixels
  uint16_t ZoomY = 1;
};

// The render state as the last RenderBegin set it.
const RenderState& GetRenderState();
