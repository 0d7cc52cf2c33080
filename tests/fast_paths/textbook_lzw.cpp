// The LZW decoder as first written: a string unwound from the prefix and
// suffix tables onto a stack, last index first, then copied out.

#include <cstring>

#include "gif/gif.h"
#include "gif/input.h"
#include "textbook.h"

namespace textbook {
namespace {

constexpr uint16_t kTableSize = 4096;
constexpr uint16_t kHandOverSize = 24576;
constexpr uint16_t kSpareRoom = 4096;  // a string begun below the hand-over size fits in it
constexpr uint16_t kMinCodeSize = 2;
constexpr uint16_t kMaxCodeSize = 11;

uint16_t PrefixTable[kTableSize];
uint8_t SuffixTable[kTableSize];
uint8_t DecodeStack[kTableSize];
uint8_t OutputArea[kHandOverSize + kSpareRoom];

constexpr uint16_t WidthMask[13] = {0x000, 0x001, 0x003, 0x007, 0x00F, 0x01F, 0x03F,
                                    0x07F, 0x0FF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};

}  // namespace

void DecodeImage(PixelSink sink) {
  uint16_t codeSize = ReadByte();
  if (GetLoadStatus() != kLoadOk) return;
  if (codeSize < kMinCodeSize || codeSize > kMaxCodeSize) {
    SetLoadStatus(kLoadDamaged);
    return;
  }
  const uint16_t clearCode = static_cast<uint16_t>(1 << codeSize);
  const uint16_t endCode = clearCode + 1;
  const uint16_t firstFree = clearCode + 2;
  const uint8_t initialWidth = static_cast<uint8_t>(codeSize + 1);

  uint8_t codeWidth = initialWidth;
  uint16_t widthLimit = static_cast<uint16_t>(1 << codeWidth);
  uint16_t nextCode = firstFree;
  uint16_t prevCode = 0;
  uint8_t firstIndex = 0;
  uint32_t accumulator = 0;
  uint8_t bitCount = 0;
  uint16_t blockLeft = 0;
  uint16_t filled = 0;
  // The code after a clear code starts the strings anew. A stream is decoded
  // as if a clear code came before its first code.
  bool rootDue = true;

  // The bit reader: one code, or false when the data end first (a zero-length
  // sub-block, or the end of the file). Sub-block boundaries are invisible to
  // the codes.
  InputState& in = Decoder().Input;
  auto readCode = [&](uint16_t& code) {
    while (bitCount < codeWidth) {
      if (blockLeft == 0) {
        blockLeft = ReadByte();
        if (blockLeft == 0) {
          SetLoadStatus(kLoadDamaged);
          return false;
        }
      }
      if (in.Position >= in.FillCount && !RefillReadBuffer()) return false;
      accumulator |= static_cast<uint32_t>(in.ReadBuffer[in.Position++]) << bitCount;
      bitCount += 8;
      --blockLeft;
    }
    code = static_cast<uint16_t>(accumulator & WidthMask[codeWidth]);
    accumulator >>= codeWidth;
    bitCount -= codeWidth;
    return true;
  };

  uint16_t code;
  while (readCode(code)) {
    if (code == endCode) break;
    if (code == clearCode) {
      codeWidth = initialWidth;
      widthLimit = static_cast<uint16_t>(1 << codeWidth);
      nextCode = firstFree;
      rootDue = true;
      continue;
    }

    uint8_t* string;
    if (rootDue) {
      // The first code of a table must be a colour index: there is no string
      // yet to build on.
      if (code >= firstFree) {
        SetLoadStatus(kLoadDamaged);
        break;
      }
      rootDue = false;
      firstIndex = static_cast<uint8_t>(code);
      string = DecodeStack + kTableSize - 1;
      *string = firstIndex;
    } else {
      if (code > nextCode) {
        SetLoadStatus(kLoadDamaged);
        break;
      }
      // Unwound from the top of the stack down, last index first, so the
      // string lies in order for one copy.
      string = DecodeStack + kTableSize;
      uint16_t link = code;
      if (code == nextCode) {  // not in the table yet: the previous string and its first index
        *--string = firstIndex;
        link = prevCode;
      }
      while (link >= firstFree) {
        *--string = SuffixTable[link];
        link = PrefixTable[link];
      }
      firstIndex = static_cast<uint8_t>(link);
      *--string = firstIndex;
      // Once the table is full, codes go on at 12 bits and add nothing.
      if (nextCode < kTableSize) {
        SuffixTable[nextCode] = firstIndex;
        PrefixTable[nextCode] = prevCode;
        ++nextCode;
        if (nextCode == widthLimit && widthLimit < kTableSize) {
          ++codeWidth;
          widthLimit = static_cast<uint16_t>(widthLimit << 1);
        }
      }
    }
    prevCode = code;

    uint16_t length = static_cast<uint16_t>(DecodeStack + kTableSize - string);
    std::memcpy(OutputArea + filled, string, length);
    filled += length;
    if (filled >= kHandOverSize) {
      sink(OutputArea, filled);
      filled = 0;
    }
  }
  if (filled > 0) sink(OutputArea, filled);
}

}  // namespace textbook
