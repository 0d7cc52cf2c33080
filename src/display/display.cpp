// Placeholder until the display lands.
#include "display/display.h"

uint16_t AllocImageBuffer() { return 8; }
void FreeImageBuffer() {}
void GraphicsModeOn() {}
void TextModeOn() {}
void RenderBegin(RenderFlags, uint16_t, uint16_t, const uint8_t*) {}
PixelSink GetPixelSink() { return nullptr; }
