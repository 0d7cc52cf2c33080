#pragma once

// The GreyMap: a grey level from 0 (black) to 16 (white) for each colour
// index, the global colour table in half 0 and the current image's local
// table in half 1.

#include <cstdint>

// Reads 2^bits red, green, blue entries from the input into the half, each
// turned into a grey level by its luminance, the brightness and the contrast.
// The rest of the half keeps what it held.
void ReadColourTable(int16_t brightness, int16_t contrast, uint8_t half, uint8_t bits);

// The global half when the file has no global table: 0, 1, ..., 16, 0, 1, ...
void SetDefaultGreyRamp();

// The 256 levels of a half.
const uint8_t* GreyLevels(uint8_t half);
