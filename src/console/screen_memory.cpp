/*
 * Turns cells and program buffers into far addresses and copies between them word by word. Both
 * public movers share MoveWords, which takes the direction from the offsets and, by the console's
 * snow check, either a plain copy or the mover's own retrace-timed one.
 */
#include "console/screen_memory.h"

#include "console/console.h"
#include "platform/crt.h"
#include "platform/memory.h"
#include "platform/ports.h"

namespace {

// The colour adapter's status register: bit 0 display enable off (a retrace
// of either kind), bit 3 vertical retrace.
constexpr uint16_t kStatusPort = 0x3DA;
constexpr uint8_t kRetrace = 0x01;
constexpr uint8_t kAnyRetrace = 0x09;

bool StatusHas(uint8_t bits) { return (ports::In(kStatusPort) & bits) != 0; }

void CopyWord(const uint8_t* from, uint8_t* to) {
  to[0] = from[0];
  to[1] = from[1];
}

// Waits out the retrace in progress, then stores within the next one.
void StoreInRetrace(const uint8_t* from, uint8_t* to) {
  // Fetched before the waits, so that only the store itself has to fit into the retrace.
  uint8_t word[2];
  CopyWord(from, word);
  while (StatusHas(kRetrace)) {
  }
  // With interrupts off, no handler can run between seeing the retrace begin and using it.
  cpu::DisableInterrupts();
  while (!StatusHas(kAnyRetrace)) {
  }
  CopyWord(word, to);
  cpu::EnableInterrupts();
}

void LoadInRetrace(const uint8_t* from, uint8_t* to) {
  uint8_t word[2];
  while (StatusHas(kRetrace)) {
  }
  cpu::DisableInterrupts();
  while (!StatusHas(kRetrace)) {
  }
  CopyWord(from, word);
  cpu::EnableInterrupts();
  // The buffer is written after the timed part; only the screen read needs the retrace.
  CopyWord(word, to);
}

using WordMover = void (*)(const uint8_t* from, uint8_t* to);

void MoveWords(FarAddress source, FarAddress destination, uint16_t byteCount, WordMover snowFree) {
  const WordMover move = crt::SnowCheck() ? snowFree : CopyWord;
  const uint16_t words = byteCount / 2;
  // Signed comparison: an offset of 8000h counts as -32768, below 0.
  if (static_cast<int16_t>(source.Offset) > static_cast<int16_t>(destination.Offset)) {
    for (uint16_t i = 0; i < words; ++i) move(source.Bytes + 2 * i, destination.Bytes + 2 * i);
  } else {
    for (uint16_t i = 0; i < words; ++i) {
      // For 5 bytes this gives 3, then 1: bytes 1 to 4 move and byte 0 stays.
      const auto at = static_cast<uint16_t>(byteCount - 2 - 2 * i);
      move(source.Bytes + at, destination.Bytes + at);
    }
  }
}

}  // namespace

FarAddress ScreenAddress(uint16_t offset) { return {memory::Far(ScreenSegment(), offset), offset}; }

FarAddress CellAddress(uint8_t column, uint8_t row) {
  // Column 80 of row 25 gives 24*160 + 79*2 = 3998, the last cell of the 4000-byte screen.
  return ScreenAddress(static_cast<uint16_t>((row - 1) * 160 + (column - 1) * 2));
}

FarAddress BufferAddress(const uint8_t* bytes) {
  return {const_cast<uint8_t*>(bytes), static_cast<uint16_t>(reinterpret_cast<uintptr_t>(bytes))};
}

CellRow ToCells(const Text<80>& text, uint8_t attribute) {
  CellRow row{};
  for (std::size_t i = 0; i < text.Length(); ++i) {
    row.Bytes[2 * i] = static_cast<uint8_t>(text[i]);
    row.Bytes[2 * i + 1] = attribute;
  }
  row.ByteCount = static_cast<uint16_t>(2 * text.Length());
  return row;
}

void MoveToScreen(FarAddress source, FarAddress destination, uint16_t byteCount) {
  MoveWords(source, destination, byteCount, StoreInRetrace);
}

void MoveFromScreen(FarAddress source, FarAddress destination, uint16_t byteCount) {
  MoveWords(source, destination, byteCount, LoadInRetrace);
}
