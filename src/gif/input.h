#pragma once

// The decoder's buffered input and its load status. The stream parser and the
// LZW decoder take bytes from the one buffer and position, so the parser goes
// on exactly after the last byte the decoder took.

#include <cstdint>

#include "base/text.h"
#include "gif/decoder_state.h"
#include "gif/gif.h"

// Opens the file for reading. LoadStatus becomes 0, or DOS's error code when
// the open is refused; the buffer starts empty.
void OpenInput(const Text<255>& path);
// Closes the file; a DOS error replaces LoadStatus.
void CloseInput();

// One DOS read of a whole buffer from the start of ReadBuffer. False when it
// delivered nothing: LoadStatus is then -3 at the end of the file (or DOS's
// error code for a failed read), FillCount is the whole buffer and Position 0.
bool RefillReadBuffer();

// The next byte of the file, 0 to 255. At the end of the file it returns 0
// with LoadStatus -3, and the buffer counts as full of its earlier contents.
inline uint16_t ReadByte() {
  InputState& in = Decoder().Input;
  if (in.Position >= in.FillCount && !RefillReadBuffer()) return 0;
  return in.ReadBuffer[in.Position++];
}
// Two bytes, the low one first.
uint16_t ReadWord();

// The load's status: LoadResult's values; a writer replaces what it held.
void SetLoadStatus(LoadResult value);
LoadResult GetLoadStatus();
