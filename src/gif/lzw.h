#pragma once

// The LZW decoder: one image's data sub-blocks into colour indices, handed to
// the renderer's pixel sink in runs of at least 24576.

#include "display/display.h"

// The sink for the following DecodeImage, handed colour indices.
void SetPixelSink(PixelSink sink);
// The sink for the following DecodeImage, handed each pixel's grey level
// instead of its index: the root strings carry the levels of the 256 given,
// read when DecodeImage starts, and so do all strings made from them.
void SetGreyLevelSink(PixelSink sink, const uint8_t* greyLevels);

// Reads the minimum code size and the data sub-blocks from the input's current
// position up to the end code, and hands every decoded index to the sink.
// Failures go to LoadStatus. Afterwards the input stands just after the last
// byte taken: the rest of the last sub-block and the terminator are left.
void DecodeImage();
