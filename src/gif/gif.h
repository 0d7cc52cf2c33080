#pragma once

// The GIF decoder: one entry, LoadGif, that reads a file, turns its colour
// tables into grey levels, decodes and halftones every image and has each shown.

#include <cstdint>

#include "base/text.h"

// The result of one load.
using LoadResult = int16_t;
inline constexpr LoadResult kLoadOk = 0;           // the trailer was reached; every image was shown
inline constexpr LoadResult kLoadNotGif = -1;      // the file does not begin with "GIF"
inline constexpr LoadResult kLoadDamaged = -2;     // aspect byte, zero-length sub-block, bad code
inline constexpr LoadResult kLoadTruncated = -3;   // the file ended before the GIF stream did
inline constexpr LoadResult kLoadDeclined = -4;    // InfoHook said no
inline constexpr LoadResult kLoadNoMemory = -6;    // DOS refused the ImageBuffer
inline constexpr LoadResult kLoadTooLarge = -7;    // wider than 800 or higher than 600
// Above 0: a DOS error code from opening or closing the file.

// Asked once per image, before anything of it is decoded: true goes on.
using InfoHook = bool (*)(const Text<255>& name, const Text<4>& version, uint16_t width,
                          uint16_t height, uint16_t colours);

LoadResult LoadGif(int16_t brightness, int16_t contrast, bool autoZoomX, bool autoZoomY,
                   InfoHook infoHook, const Text<255>& path);
