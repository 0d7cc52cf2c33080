// Colour tables into grey levels.

#include "gif/grey_map.h"

#include "gif/input.h"

namespace {

constexpr int16_t kWhite = 16;
constexpr int16_t kMiddle = 8;

uint8_t GreyMap[512];

// Luminance of 0..255 components as 0..16: white gives 16.
int16_t Luminance(uint16_t red, uint16_t green, uint16_t blue) {
  return static_cast<int16_t>((30 * red + 59 * green + 11 * blue) / 1501);
}

}  // namespace

// Contrast is applied after brightness: a positive one pushes a level away
// from the middle, a negative one pulls it towards it and can carry it across.
void ReadColourTable(int16_t brightness, int16_t contrast, uint8_t half, uint8_t bits) {
  uint8_t* levels = GreyMap + half * 256;
  for (uint16_t i = 0; i < 1u << bits; ++i) {
    uint16_t red = ReadByte();
    uint16_t green = ReadByte();
    uint16_t blue = ReadByte();
    int16_t level = static_cast<int16_t>(Luminance(red, green, blue) + brightness);
    level = static_cast<int16_t>(level >= kMiddle ? level + contrast : level - contrast);
    if (level < 0) level = 0;
    if (level > kWhite) level = kWhite;
    levels[i] = static_cast<uint8_t>(level);
  }
}

void SetDefaultGreyRamp() {
  for (uint16_t i = 0; i < 256; ++i) GreyMap[i] = static_cast<uint8_t>(i % (kWhite + 1));
}

const uint8_t* GreyLevels(uint8_t half) { return GreyMap + half * 256; }
