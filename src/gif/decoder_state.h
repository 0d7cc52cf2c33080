#pragma once

// Inside the GIF decoder: its state, one record shared by gif/*.cpp. The
// reader's buffer and position and the load status are shared by the parser,
// the grey map and the LZW decoder; the GreyMap is written by the colour
// tables and read by the renderer; the fields of the current file and image
// are the parser's. ResetDecoder (gif.h) gives it a run's first values. The
// LZW tables are the LZW decoder's own (lzw.cpp), rebuilt for every image.

#include <cstdint>

#include "base/text.h"
#include "gif/gif.h"

inline constexpr uint16_t kReadBufferSize = 16384;

// The reader's state. The LZW decoder repeats ReadByte's fetch in its own
// loop: while Position < FillCount, take ReadBuffer[Position++]; otherwise
// RefillReadBuffer.
struct InputState {
  uint16_t Handle;
  uint16_t FillCount;  // valid bytes in ReadBuffer
  uint16_t Position;   // the next byte to deliver
  uint8_t ReadBuffer[kReadBufferSize];
};

struct DecoderState {
  InputState Input;
  LoadResult LoadStatus = kLoadOk;
  // A grey level 0 (black) to 16 (white) for each colour index: the global
  // colour table's in entries 0 to 255, the current image's local one's in
  // 256 to 511.
  uint8_t GreyMap[512];
  // The current file and image.
  Text<6> Signature;  // the first six bytes of the file: "GIF" and the version
  uint8_t GlobalBits = 1;
  uint16_t ImageWidth = 0;
  uint16_t ImageHeight = 0;
  bool Interlaced = false;
  bool LocalTableUsed = false;
  uint8_t ImageBits = 1;
};

// One record for the whole run; constant-initialised, so reaching it costs
// nothing in ReadByte (constinit holds the compiler to it). The braces make
// it so: they zero the reader and the GreyMap, which have no initialisers;
// without them the record is initialised at its first use, behind a guard
// tested at every call.
inline DecoderState& Decoder() {
  constinit static DecoderState state{};
  return state;
}
