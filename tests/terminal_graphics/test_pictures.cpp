#include "test_pictures.h"

namespace pc::graphics::testing {

std::unique_ptr<GraphicsPicture> DarkPage(uint16_t width, uint16_t height) {
  auto picture = std::make_unique<GraphicsPicture>();
  picture->width = width;
  picture->height = height;
  return picture;
}

void Light(GraphicsPicture& picture, uint32_t x, uint32_t y) {
  picture.bits[y * GraphicsPicture::kMaxBytesPerRow + x / 8] |=
      static_cast<uint8_t>(0x80 >> (x % 8));
}

bool IsLit(const GraphicsPicture& picture, uint32_t x, uint32_t y) {
  return picture.bits[y * GraphicsPicture::kMaxBytesPerRow + x / 8] & (0x80 >> (x % 8));
}

void FillChecker(GraphicsPicture& picture) {
  for (uint32_t y = 0; y < picture.height; ++y)
    for (uint32_t x = 0; x < picture.width; ++x)
      if ((x + y) % 2 == 0) Light(picture, x, y);
}

}  // namespace pc::graphics::testing
