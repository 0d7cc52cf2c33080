#pragma once

// Inside the display: its state, one record shared by display/*.cpp, and the
// segments. AllocImageBuffer keeps the ImageBuffer's segment; RenderBegin
// sets the render state, the pixel sinks advance it, and the view reads the
// image's size and zoom from it. ResetDisplay (display.h) gives it a run's
// first values. The view's window is the view's own (view.cpp), set anew by
// every ViewImage.

#include <cstdint>

#include "display/display.h"

// The Hercules card's 64 KB of video memory, graphics page 0 at its start.
inline constexpr uint16_t kVideoSegment = 0xB000;

// Reset by RenderBegin, kept between calls of the pixel sink and until the
// next RenderBegin. Counters are 16-bit unsigned.
struct RenderState {
  uint16_t Width = 0;  // source pixels, from the image descriptor: at most 800x600
  uint16_t Height = 0;
  uint16_t ZoomX = 1;  // 1 or 2: each source pixel fills ZoomX x ZoomY buffer pixels
  uint16_t ZoomY = 1;
  bool Interlaced = false;
  uint8_t Pass = 0;         // interlace pass, 0 to 3
  uint16_t Column = 0;      // source column of the next pixel
  uint16_t Row = 0;         // source row the next pixel belongs to
  uint16_t ByteColumn = 0;  // byte of the output row to store next
  uint16_t RowOffset = 0;   // ImageBuffer offset of the first output row of Row: Row x 100 x ZoomY
  uint8_t Upper = 0;        // the output bytes being built; Lower only when rows are doubled
  uint8_t Lower = 0;
  // Every row of the image has had its pixels: later ones lie outside it and
  // are dropped. Set from the start for an image of width or height 0, which
  // renders nothing.
  bool Complete = true;
};

struct DisplayState {
  uint16_t ImageBufferSegment = 0;  // the block AllocImageBuffer obtained
  // Below its first LitRows rows the block at LitRowsSegment is dark, so
  // RenderBegin darkens only those rows and then counts the rows its image
  // may light. A block obtained anywhere else counts as lit throughout.
  uint16_t LitRowsSegment = 0;
  uint16_t LitRows = kImageBufferHeight;
  RenderState Render;
};

// One record for the whole run; constant-initialised, so reaching it costs
// nothing in the pixel sinks (constinit holds the compiler to it).
inline DisplayState& Display() {
  constinit static DisplayState state{};
  return state;
}

// The segment of the ImageBuffer block that AllocImageBuffer obtained.
inline uint16_t ImageBufferSegment() { return Display().ImageBufferSegment; }
// The render state as the last RenderBegin set it.
inline const RenderState& GetRenderState() { return Display().Render; }

// For a writer of the ImageBuffer other than the renderer (a test filling
// it): the whole block counted lit, so that the next RenderBegin darkens all
// of it.
inline void CountImageBufferLit() { Display().LitRows = kImageBufferHeight; }
