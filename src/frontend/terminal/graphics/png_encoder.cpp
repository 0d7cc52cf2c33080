/*
 * Writes the whole PNG into one string, chunk after chunk. Each chunk's type and data are appended
 * first; CloseChunk then puts the length before them and the CRC behind them.
 */
#include "frontend/terminal/graphics/png_encoder.h"

#include <array>
#include <string_view>

namespace frontend::graphics {

namespace {

// Entry n is the byte n after eight steps of the reflected CRC-32 polynomial, so that Crc32 takes
// a whole byte at a time.
constexpr std::array<uint32_t, 256> kCrcTable = [] {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

uint32_t Crc32(std::string_view bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (char byte : bytes) c = kCrcTable[(c ^ static_cast<uint8_t>(byte)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void AppendBigEndian(uint32_t value, std::string& out) {
  out += static_cast<char>(value >> 24);
  out += static_cast<char>(value >> 16);
  out += static_cast<char>(value >> 8);
  out += static_cast<char>(value);
}

// Appends a chunk whose type and data were written from `start` on.
void CloseChunk(std::size_t start, std::string& out) {
  // The length leaves out the four bytes of the type: IHDR's 17 bytes count as 13.
  uint32_t length = static_cast<uint32_t>(out.size() - start - 4);
  std::string lengthBytes;
  AppendBigEndian(length, lengthBytes);
  out.insert(start, lengthBytes);
  // The insert moved the type to start + 4; the CRC covers type and data but not the length.
  AppendBigEndian(Crc32(std::string_view(out).substr(start + 4)), out);
}

}  // namespace

void EncodePng(const pc::GraphicsPicture& picture, std::string& out) {
  out.assign("\x89PNG\r\n\x1a\n", 8);

  std::size_t start = out.size();
  out += "IHDR";
  AppendBigEndian(picture.width, out);
  AppendBigEndian(picture.height, out);
  // The explicit size keeps the zero bytes, where a plain C string would end.
  out +=
      std::string_view("\x01\x00\x00\x00\x00", 5);  // 1 bit, grey, deflate, no filter, no interlace
  CloseChunk(start, out);

  // The raw scanlines: filter byte 0, then the row's bytes.
  uint32_t rowBytes = (picture.width + 7u) / 8u;
  std::string raw;
  raw.reserve(std::size_t{picture.height} * (rowBytes + 1));
  for (uint32_t y = 0; y < picture.height; ++y) {
    raw += '\0';
    // Rows lie a fixed stride apart in the picture, however few of their bytes the width uses.
    const uint8_t* row =
        picture.bits.data() + std::size_t{y} * pc::GraphicsPicture::kMaxBytesPerRow;
    raw.append(reinterpret_cast<const char*>(row), rowBytes);
  }

  start = out.size();
  out += "IDAT";
  out += "\x78\x01";  // zlib: deflate, 32 KB window, no dictionary
  std::size_t at = 0;
  do {
    // A stored block's length has 16 bits: 70000 bytes go as 65535 and 4465, the second marked
    // last.
    std::size_t length = raw.size() - at < 0xFFFF ? raw.size() - at : 0xFFFF;
    bool last = at + length == raw.size();
    out += static_cast<char>(last ? 1 : 0);  // a stored block
    // The length and its complement go low byte first, unlike the PNG's own numbers.
    out += static_cast<char>(length & 0xFF);
    out += static_cast<char>(length >> 8);
    out += static_cast<char>(~length & 0xFF);
    out += static_cast<char>((~length >> 8) & 0xFF);
    out.append(raw, at, length);
    at += length;
  } while (at < raw.size());
  // Adler-32 of the uncompressed bytes ends the zlib stream; the remainders keep both sums within
  // 16 bits.
  uint32_t a = 1, b = 0;
  for (char byte : raw) {
    a = (a + static_cast<uint8_t>(byte)) % 65521;
    b = (b + a) % 65521;
  }
  AppendBigEndian(b << 16 | a, out);
  CloseChunk(start, out);

  start = out.size();
  out += "IEND";
  CloseChunk(start, out);
}

}  // namespace frontend::graphics
