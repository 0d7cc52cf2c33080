// Placeholder until the display lands.
#include "display/display.h"
#include "display/render_state.h"

// Nonzero, so a caller sees every allocation fail.
uint16_t AllocImageBuffer() { return 8; }
void FreeImageBuffer() {}
void GraphicsModeOn() {}
void TextModeOn() {}
void RenderBegin(RenderFlags, uint16_t, uint16_t, const uint8_t*) {}
PixelSink GetPixelSink() { return nullptr; }
uint16_t ImageBufferSegment() { return 0; }
const RenderState& GetRenderState() {
  // Static, so the returned reference outlives the call; its defaults describe a complete image of
  // size 0.
  static const RenderState kNothingRendered;
  return kNothingRendered;
}
