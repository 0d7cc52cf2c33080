#pragma once

// Sixel images of grey levels: a DCS with a grey palette, six pixel rows a
// band, each level of a band painted in one run-length coded pass. Every
// pixel is painted, level 0 too, so a frame covers the one before whether or
// not the terminal fills the image's background itself.

#include <cstdint>
#include <string>
#include <vector>

namespace frontend::graphics {

class SixelEncoder {
 public:
  // levels: width x height bytes, row after row, each 0 (black) to
  // levelCount - 1 (white). Appends the whole DCS ... ST to out.
  void Encode(const uint8_t* levels, uint32_t width, uint32_t height, uint8_t levelCount,
              std::string& out);

 private:
  std::vector<uint8_t> bandBits_;  // levelCount x (width + 1) sixel bits of one band
  std::vector<char> band_;         // one band's bytes, appended to the output whole
};

}  // namespace frontend::graphics
