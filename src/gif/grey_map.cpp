// Colour tables into grey levels.

#include "gif/grey_map.h"

#include "gif/input.h"

namespace {

constexpr int16_t kWhite = 16;
constexpr int16_t kMiddle = 8;

// Luminance of 0..255 components as 0..16: white gives 16.
int16_t Luminance(uint16_t red, uint16_t green, uint16_t blue) {
  return static_cast<int16_t>((30 * red + 59 * green + 11 * blue) / 1501);
}

// Contrast is applied after brightness: a positive one pushes a level away
// from the middle, a negative one pulls it towards it and can carry it across.
int16_t AdjustedLevel(int16_t luminance, int16_t brightness, int16_t contrast) {
  int16_t level = static_cast<int16_t>(luminance + brightness);
  level = static_cast<int16_t>(level >= kMiddle ? level + contrast : level - contrast);
  if (level < 0) level = 0;
  if (level > kWhite) level = kWhite;
  return level;
}

}  // namespace

// The level of an entry depends only on its luminance, so the seventeen
// possible ones are worked out first. A table that lies whole in the input
// buffer is read in place.
void ReadColourTable(int16_t brightness, int16_t contrast, uint8_t half, uint8_t bits) {
  uint8_t levelOf[kWhite + 1];
  for (int16_t luminance = 0; luminance <= kWhite; ++luminance)
    levelOf[luminance] = static_cast<uint8_t>(AdjustedLevel(luminance, brightness, contrast));
  uint8_t* levels = Decoder().GreyMap + half * 256;
  const uint16_t entries = static_cast<uint16_t>(1u << bits);
  InputState& in = Decoder().Input;
  if (in.FillCount - in.Position >= 3 * entries) {
    const uint8_t* rgb = in.ReadBuffer + in.Position;
    for (uint16_t i = 0; i < entries; ++i, rgb += 3)
      levels[i] = levelOf[Luminance(rgb[0], rgb[1], rgb[2])];
    in.Position = static_cast<uint16_t>(in.Position + 3 * entries);
    return;
  }
  for (uint16_t i = 0; i < entries; ++i) {
    uint16_t red = ReadByte();
    uint16_t green = ReadByte();
    uint16_t blue = ReadByte();
    levels[i] = levelOf[Luminance(red, green, blue)];
  }
}

void SetDefaultGreyRamp() {
  for (uint16_t i = 0; i < 256; ++i) Decoder().GreyMap[i] = static_cast<uint8_t>(i % (kWhite + 1));
}

const uint8_t* GreyLevels(uint8_t half) { return Decoder().GreyMap + half * 256; }
