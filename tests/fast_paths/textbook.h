#pragma once

// The colour tables, the decoder and the renderer as first written, straight
// from their description: every entry through ReadByte and the brightness
// and contrast steps, prefix and suffix tables unwound onto a stack, and one
// pixel at a time through the halftone cell. The program's own, faster ones
// must do exactly what these do: the same levels, the same sink calls with
// the same indices, the same statuses, the same input position, the same
// buffer bytes.

#include <cstdint>

#include "display/display.h"

namespace textbook {

// ReadColourTable from the decoder's input, into 2^bits levels of the caller's.
void ReadColourTable(int16_t brightness, int16_t contrast, uint8_t bits, uint8_t* levels);

// DecodeImage from the decoder's input, into the sink.
void DecodeImage(PixelSink sink);

// RenderBegin into a buffer of 60000 bytes of the caller's, and the sink for
// the image.
void RenderBegin(RenderFlags flags, uint16_t width, uint16_t height, const uint8_t* greyLevels,
                 uint8_t* buffer);
PixelSink GetPixelSink();

}  // namespace textbook
