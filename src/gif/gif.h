#pragma once

// The GIF decoder: one entry, LoadGif, that reads a file, turns its colour
// tables into grey levels, decodes and halftones every image and has each shown.

#include <cstdint>

#include "base/text.h"

// The result of one load, a signed 16-bit word: 0, one of the decoder's own
// failures below 0, or above 0 a DOS error code from opening or closing the
// file (DosFailure).
enum LoadResult : int16_t {
  kLoadOk = 0,          // the trailer was reached; every image was shown
  kLoadNotGif = -1,     // the file does not begin with "GIF"
  kLoadDamaged = -2,    // aspect byte, zero-length sub-block, bad code
  kLoadTruncated = -3,  // the file ended before the GIF stream did
  kLoadDeclined = -4,   // InfoHook said no
  kLoadNoMemory = -6,   // DOS refused the ImageBuffer
  kLoadTooLarge = -7,   // wider than 800 or higher than 600
};

// The result for a DOS error code (1 to 32767).
constexpr LoadResult DosFailure(uint16_t dosError) { return static_cast<LoadResult>(dosError); }

// Asked once per image, before anything of it is decoded: true goes on.
using InfoHook = bool (*)(const Text<255>& name, const Text<4>& version, uint16_t width,
                          uint16_t height, uint16_t colours);

LoadResult LoadGif(int16_t brightness, int16_t contrast, bool autoZoomX, bool autoZoomY,
                   InfoHook infoHook, const Text<255>& path);

// The decoder's state as a run starts: no file, LoadStatus 0, the GreyMap dark.
void ResetDecoder();
