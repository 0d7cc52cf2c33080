/*
 * Turns palette indices into GIF bytes held in one growing buffer. Compress makes LZW codes,
 * PackCodes sends them through CodeWriter to become bits, and SubBlocks cuts the result for
 * GifWriter to append. Compress and CodeWriter each count table entries on their own, so code
 * sequences from elsewhere can be packed too. GifWriter writes blocks in call order, and Screen
 * must come before an image that relies on the global table's size.
 */
#include "gifenc/gifenc.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>

namespace gifenc {

namespace {
constexpr uint16_t kTableSize = 4096;
constexpr int kMaxWidth = 12;
}  // namespace

// The field stops at 7, which stands for 256 entries. Five entries give 2, a table of 8; none, one
// or two give 0.
uint8_t TableSizeField(std::size_t entries) {
  uint8_t field = 0;
  while ((std::size_t{2} << field) < entries && field < 7) ++field;
  return field;
}

CodeWriter::CodeWriter(int minCodeSize)
    : clearCode_(static_cast<uint16_t>(1 << minCodeSize)),
      minWidth_(minCodeSize + 1),
      width_(minCodeSize + 1),
      nextCode_(static_cast<uint16_t>((1 << minCodeSize) + 2)) {}

// The code goes out at the old width before the state changes, so a clear code is still written at
// the width reached so far.
void CodeWriter::Put(uint16_t code) {
  PutBits(code, width_);
  if (code == clearCode_) {
    width_ = minWidth_;
    nextCode_ = FirstFree();
    rootDue_ = true;
    return;
  }
  // The first code after a clear has no predecessor to extend, so it adds no entry.
  if (rootDue_) {
    rootDue_ = false;
    return;
  }
  if (nextCode_ < kTableSize) {
    ++nextCode_;
    // With minCodeSize 2 the width starts at 3 and the first free code is 6. Two codes after the
    // root bring nextCode_ to 8, so the next code takes 4 bits.
    if (nextCode_ == (1 << width_) && width_ < kMaxWidth) ++width_;
  }
}

void CodeWriter::PutBits(uint32_t value, int width) {
  // Up to 7 bits may be waiting from earlier calls, so the 32-bit accumulator has room for a width
  // of at most 25.
  accumulator_ |= (value & ((1u << width) - 1)) << bitCount_;
  bitCount_ += width;
  while (bitCount_ >= 8) {
    bytes_.push_back(static_cast<uint8_t>(accumulator_));
    accumulator_ >>= 8;
    bitCount_ -= 8;
  }
}

Bytes CodeWriter::Finish() {
  if (bitCount_ > 0) bytes_.push_back(static_cast<uint8_t>(accumulator_));
  accumulator_ = 0;
  bitCount_ = 0;
  return bytes_;
}

// Greedy matching: prefix is the code of the longest run known so far, and is sent once the next
// index no longer extends it. Indices 1, 1, 1 with minCodeSize 2 give 4, 1, 6, 5: clear, the root,
// the new entry for the pair, end. Empty input gives only the clear code, if asked for, and the
// end code.
Codes Compress(const Bytes& indices, int minCodeSize, CompressOptions options) {
  const uint16_t clearCode = static_cast<uint16_t>(1 << minCodeSize);
  const uint16_t firstFree = clearCode + 2;
  Codes codes;
  std::unordered_map<uint32_t, uint16_t> table;  // prefix code << 8 | index -> code
  uint16_t nextCode = firstFree;
  if (options.clearFirst) codes.push_back(clearCode);
  if (!indices.empty()) {
    uint16_t prefix = indices[0];
    for (std::size_t i = 1; i < indices.size(); ++i) {
      uint32_t key = static_cast<uint32_t>(prefix) << 8 | indices[i];
      auto found = table.find(key);
      if (found != table.end()) {
        prefix = found->second;
        continue;
      }
      codes.push_back(prefix);
      if (nextCode < kTableSize) {
        table.emplace(key, nextCode++);
      }
      // This count runs one entry ahead of CodeWriter's, which adds nothing for the first code
      // after a clear. The pending index becomes the new prefix below, so a root follows the clear
      // code.
      if (nextCode == kTableSize && options.clearWhenFull) {
        codes.push_back(clearCode);
        table.clear();
        nextCode = firstFree;
      }
      prefix = indices[i];
    }
    codes.push_back(prefix);
  }
  codes.push_back(clearCode + 1);
  return codes;
}

Bytes PackCodes(const Codes& codes, int minCodeSize) {
  CodeWriter writer(minCodeSize);
  for (uint16_t code : codes) writer.Put(code);
  return writer.Finish();
}

// The size must fit its byte and the loop must advance, so blockSize has to be 1 to 255. With 255,
// 300 bytes become blocks of 255 and 45; empty data leave just the terminator.
Bytes SubBlocks(const Bytes& data, std::size_t blockSize, bool terminator) {
  Bytes out;
  for (std::size_t at = 0; at < data.size(); at += blockSize) {
    std::size_t size = std::min(blockSize, data.size() - at);
    out.push_back(static_cast<uint8_t>(size));
    auto from = data.begin() + static_cast<std::ptrdiff_t>(at);
    out.insert(out.end(), from, from + static_cast<std::ptrdiff_t>(size));
  }
  if (terminator) out.push_back(0);
  return out;
}

// Ten rows come out as 0, 8, 4, 2, 6, 1, 3, 5, 7, 9. The pixels must hold width * height bytes.
Bytes InterlaceOrder(const Bytes& pixels, uint16_t width, uint16_t height) {
  static constexpr int kStart[4] = {0, 4, 2, 1};
  static constexpr int kStep[4] = {8, 8, 4, 2};
  Bytes out;
  for (int pass = 0; pass < 4; ++pass)
    for (int row = kStart[pass]; row < height; row += kStep[pass])
      out.insert(out.end(), pixels.begin() + row * width, pixels.begin() + (row + 1) * width);
  return out;
}

GifWriter& GifWriter::Header(std::string_view signature) {
  bytes_.insert(bytes_.end(), signature.begin(), signature.end());
  return *this;
}

GifWriter& GifWriter::Screen(uint16_t width, uint16_t height, const ColourTable& globalTable,
                             uint8_t aspect, uint8_t background) {
  Word(width);
  Word(height);
  uint8_t field = TableSizeField(globalTable.size());
  // Kept for WriteImage, which derives the code size from it when an image has no local table.
  globalBits_ = field + 1;
  bytes_.push_back(static_cast<uint8_t>((globalTable.empty() ? 0 : 0x80) | 0x70 | field));
  bytes_.push_back(background);
  bytes_.push_back(aspect);
  if (!globalTable.empty()) Table(globalTable);
  return *this;
}

GifWriter& GifWriter::ImageDescriptor(const Image& image) {
  bytes_.push_back(0x2C);
  Word(image.left);
  Word(image.top);
  Word(image.width);
  Word(image.height);
  uint8_t packed = image.interlaced ? 0x40 : 0;
  if (!image.localTable.empty())
    packed = static_cast<uint8_t>(packed | 0x80 | TableSizeField(image.localTable.size()));
  bytes_.push_back(packed);
  if (!image.localTable.empty()) Table(image.localTable);
  return *this;
}

GifWriter& GifWriter::WriteImage(const Image& image) {
  ImageDescriptor(image);
  int bits = image.localTable.empty() ? globalBits_ : TableSizeField(image.localTable.size()) + 1;
  // GIF allows no code size below 2, so even a two-colour table uses 2; 16 colours give 4.
  int minCodeSize = image.minCodeSize != 0 ? image.minCodeSize : std::max(2, bits);
  bytes_.push_back(static_cast<uint8_t>(minCodeSize));
  const Bytes& pixels =
      image.interlaced ? InterlaceOrder(image.pixels, image.width, image.height) : image.pixels;
  Raw(SubBlocks(PackCodes(Compress(pixels, minCodeSize, image.compress), minCodeSize),
                image.blockSize));
  return *this;
}

// Each block becomes one sub-block without being cut, so it may hold at most 255 bytes; an empty
// one would read as the terminator.
GifWriter& GifWriter::Extension(uint8_t label, const std::vector<Bytes>& subBlocks) {
  bytes_.push_back(0x21);
  bytes_.push_back(label);
  for (const Bytes& block : subBlocks) {
    bytes_.push_back(static_cast<uint8_t>(block.size()));
    Raw(block);
  }
  bytes_.push_back(0);
  return *this;
}

GifWriter& GifWriter::Comment(std::string_view text) {
  Bytes data(text.begin(), text.end());
  bytes_.push_back(0x21);
  bytes_.push_back(0xFE);
  return Raw(SubBlocks(data));
}

GifWriter& GifWriter::Raw(const Bytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

GifWriter& GifWriter::Byte(uint8_t value) {
  bytes_.push_back(value);
  return *this;
}

GifWriter& GifWriter::Trailer() { return Byte(0x3B); }

void GifWriter::Word(uint16_t value) {
  bytes_.push_back(static_cast<uint8_t>(value));
  bytes_.push_back(static_cast<uint8_t>(value >> 8));
}

// Pads with black up to the size the field announces, since a reader takes that many entries: 5
// colours are written as 8, or 24 bytes.
void GifWriter::Table(const ColourTable& table) {
  std::size_t entries = std::size_t{2} << TableSizeField(table.size());
  for (std::size_t i = 0; i < entries; ++i) {
    Rgb c = i < table.size() ? table[i] : Rgb{0, 0, 0};
    bytes_.push_back(c.red);
    bytes_.push_back(c.green);
    bytes_.push_back(c.blue);
  }
}

}  // namespace gifenc
