// The colour tables as first read: three ReadByte calls an entry, then the
// luminance, the brightness, the contrast and the clamp.

#include "gif/input.h"
#include "textbook.h"

namespace textbook {
namespace {

constexpr int16_t kWhite = 16;
constexpr int16_t kMiddle = 8;

int16_t Luminance(uint16_t red, uint16_t green, uint16_t blue) {
  return static_cast<int16_t>((30 * red + 59 * green + 11 * blue) / 1501);
}

}  // namespace

void ReadColourTable(int16_t brightness, int16_t contrast, uint8_t bits, uint8_t* levels) {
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

}  // namespace textbook
