#pragma once

// The Hercules display: the ImageBuffer, the card's text and graphics modes,
// the halftone renderer that fills the buffer and the view that pans over it.

#include <cstdint>

// The ImageBuffer: 800x600 one-bit pixels in a DOS block, 600 rows of 100
// bytes, the most significant bit leftmost, a set bit lit.
inline constexpr uint16_t kImageBufferWidth = 800;
inline constexpr uint16_t kImageBufferHeight = 600;
inline constexpr uint16_t kImageBufferRowBytes = 100;
inline constexpr uint16_t kImageBufferParagraphs = 3751;
inline constexpr uint16_t kImageBufferBytes = kImageBufferHeight * kImageBufferRowBytes;

uint16_t AllocImageBuffer();  // 0, or DOS's error code
void FreeImageBuffer();

// The display's state as a run starts: no ImageBuffer, no image rendered.
void ResetDisplay();

void GraphicsModeOn();
void TextModeOn();

// The hand-over from the decoder to the renderer.
using RenderFlags = uint8_t;
inline constexpr RenderFlags kInterlaced = 0x01;
inline constexpr RenderFlags kNoZoomX = 0x02;
inline constexpr RenderFlags kNoZoomY = 0x04;

using PixelSink = void (*)(const uint8_t* indices, uint16_t count);

void RenderBegin(RenderFlags flags, uint16_t width, uint16_t height, const uint8_t* greyLevels);
PixelSink GetPixelSink();
// The same image's sink for pixels given as grey levels, 0 to 16, instead of
// colour indices: for a decoder whose strings carry the levels.
PixelSink GetGreyLevelSink();

// Shows the rendered buffer on the graphics page and pans until Esc.
void ViewImage();
