#pragma once

// The sixel encoder as it was before it wrote each band whole and found each
// level's bits in a pass of its own, kept as the reference that SixelEncoder
// must equal byte for byte.

#include <cstdint>
#include <string>
#include <vector>

namespace frontend::graphics::testing {

class ReferenceSixelEncoder {
 public:
  // levels: width x height bytes, row after row, each 0 (black) to
  // levelCount - 1 (white). Appends the whole DCS ... ST to out.
  void Encode(const uint8_t* levels, uint32_t width, uint32_t height, uint8_t levelCount,
              std::string& out);

 private:
  void EmitRun(char sixel, uint32_t count, std::string& out);

  std::vector<uint8_t> bandBits_;  // levelCount x width sixel bits of one band
};

}  // namespace frontend::graphics::testing
