#pragma once

// A small GIF encoder for the project's samples and tests. Besides ordinary
// files it writes the wrong ones a test needs: any code sequence, codes at
// forced widths, sub-blocks of any size, missing terminators and trailers.

#include <cstdint>
#include <string_view>
#include <vector>

namespace gifenc {

using Bytes = std::vector<uint8_t>;
using Codes = std::vector<uint16_t>;

struct Rgb {
  uint8_t red, green, blue;
};
using ColourTable = std::vector<Rgb>;

// The table-size field for a table of n entries: 2^(field + 1) >= n.
uint8_t TableSizeField(std::size_t entries);

// Packs codes least significant bit first at the widths a decoder reads them.
// It follows the decoder's table: a clear code resets it, the code after a
// clear (or the first code of the stream) adds no entry, every later code adds
// one up to 4096, and the width grows once entry 2^w - 1 has been added.
class CodeWriter {
 public:
  explicit CodeWriter(int minCodeSize);
  uint16_t ClearCode() const { return clearCode_; }
  uint16_t EndCode() const { return clearCode_ + 1; }
  uint16_t FirstFree() const { return clearCode_ + 2; }
  uint16_t NextCode() const { return nextCode_; }
  int Width() const { return width_; }

  void Put(uint16_t code);                  // at the current width
  void PutBits(uint32_t value, int width);  // raw bits; the table is left alone
  Bytes Finish();                           // the bytes, the last one padded with zeros

 private:
  uint16_t clearCode_;
  int minWidth_;
  int width_;
  uint16_t nextCode_;
  bool rootDue_ = true;
  uint32_t accumulator_ = 0;
  int bitCount_ = 0;
  Bytes bytes_;
};

struct CompressOptions {
  bool clearWhenFull = true;  // false: the table fills and codes go on without a clear
  bool clearFirst = true;     // begin with a clear code
};

// The LZW codes of indices as an encoder sends them: a clear code first, a
// clear code whenever the table is full, the end code last.
Codes Compress(const Bytes& indices, int minCodeSize, CompressOptions options = {});
Bytes PackCodes(const Codes& codes, int minCodeSize);

// Data cut into sub-blocks of at most blockSize bytes, each after its size
// byte, then the zero-length terminator unless told otherwise.
Bytes SubBlocks(const Bytes& data, std::size_t blockSize = 255, bool terminator = true);

// The rows of an image in the order an interlaced stream carries them.
Bytes InterlaceOrder(const Bytes& pixels, uint16_t width, uint16_t height);

struct Image {
  uint16_t left = 0, top = 0;
  uint16_t width = 0, height = 0;
  bool interlaced = false;
  ColourTable localTable;  // empty: none
  Bytes pixels;            // row by row, top to bottom (reordered when interlaced)
  int minCodeSize = 0;     // 0: from the table that applies, at least 2
  CompressOptions compress;
  std::size_t blockSize = 255;
};

// A GIF file, block by block.
class GifWriter {
 public:
  GifWriter& Header(std::string_view signature = "GIF89a");
  // The logical screen descriptor and the global colour table, if any.
  GifWriter& Screen(uint16_t width, uint16_t height, const ColourTable& globalTable = {},
                    uint8_t aspect = 0, uint8_t background = 0);
  // Separator, descriptor and local table; the image data are the caller's.
  GifWriter& ImageDescriptor(const Image& image);
  // A whole image: descriptor, minimum code size, data sub-blocks, terminator.
  GifWriter& WriteImage(const Image& image);
  GifWriter& Extension(uint8_t label, const std::vector<Bytes>& subBlocks);
  GifWriter& Comment(std::string_view text);
  GifWriter& Raw(const Bytes& bytes);
  GifWriter& Byte(uint8_t value);
  GifWriter& Trailer();
  const Bytes& bytes() const { return bytes_; }

 private:
  void Word(uint16_t value);
  void Table(const ColourTable& table);
  int globalBits_ = 1;
  Bytes bytes_;
};

}  // namespace gifenc
