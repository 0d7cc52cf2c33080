#pragma once

// Graphics pages for the tests: a 720x348 page as the card scans it out.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/monitor.h"

namespace frontend::graphics::testing {

std::unique_ptr<pc::GraphicsPicture> DarkPage(uint16_t width = 720, uint16_t height = 348);
void Light(pc::GraphicsPicture& picture, uint32_t x, uint32_t y);
bool IsLit(const pc::GraphicsPicture& picture, uint32_t x, uint32_t y);
// Every pixel where (x + y) is even: a 50% grey.
void FillChecker(pc::GraphicsPicture& picture);

// A sixel image read back as a terminal would: register numbers per pixel
// (-1 where nothing was painted), and the palette's percentages. Terminals
// differ in what they do with unpainted pixels: some fill the raster area
// with register 0 unless P2 is 1, others leave them all transparent.
enum class UnpaintedPixels { kFilledAsP2Says, kTransparent };
struct DecodedSixel {
  uint32_t width = 0, height = 0;
  std::vector<int> pixels;
  std::vector<int> palette = std::vector<int>(256, -1);
};
DecodedSixel DecodeSixel(const std::string& sixel,
                         UnpaintedPixels unpainted = UnpaintedPixels::kFilledAsP2Says);

}  // namespace frontend::graphics::testing
