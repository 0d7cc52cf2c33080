// The program's colour table reading against the textbook one: the same
// levels for every brightness and contrast, and the same input afterwards,
// whether the table lies whole in the input buffer, runs across its end, or
// is cut short by the end of the file.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gif/grey_map.h"
#include "gif/input.h"
#include "gifenc/gifenc.h"
#include "support/gif_pc.h"
#include "textbook.h"

namespace {

using gifenc::Bytes;

struct Outcome {
  uint8_t levels[256];
  int16_t status;
  uint16_t position;
  uint16_t fillCount;
  uint16_t next;  // the byte the parser reads next
  friend bool operator==(const Outcome& a, const Outcome& b) {
    return std::memcmp(a.levels, b.levels, sizeof a.levels) == 0 && a.status == b.status &&
           a.position == b.position && a.fillCount == b.fillCount && a.next == b.next;
  }
};

// The file's first `skip` bytes read, then a table of 2^bits entries.
Outcome Read(const Text<255>& path, std::size_t skip, int16_t brightness, int16_t contrast,
             uint8_t bits, bool program) {
  Outcome outcome{};
  OpenInput(path);
  for (std::size_t i = 0; i < skip; ++i) ReadByte();
  if (program) {
    ReadColourTable(brightness, contrast, 1, bits);
    std::memcpy(outcome.levels, GreyLevels(1), std::size_t{1} << bits);
  } else {
    textbook::ReadColourTable(brightness, contrast, bits, outcome.levels);
  }
  outcome.status = GetLoadStatus();
  outcome.position = Decoder().Input.Position;
  outcome.fillCount = Decoder().Input.FillCount;
  outcome.next = ReadByte();
  CloseInput();
  return outcome;
}

TEST(GreyMapAgainstTextbookTest, EveryBrightnessAndContrastGivesTheSameLevels) {
  testing_support::GifPc pc;
  // Every component value, and the greys at the levels' edges.
  Bytes file;
  uint32_t seed = 1;
  for (uint32_t i = 0; i < 17000 + 768; ++i) {
    seed = seed * 1664525u + 1013904223u;
    file.push_back(static_cast<uint8_t>(i % 3 == 0 && i < 768 ? i / 3 : seed >> 24));
  }
  Text<255> path = pc.Put("TABLES.BIN", file);
  Text<255> cutPath = pc.Put("CUT.BIN", Bytes(file.begin(), file.begin() + 16384 + 300));
  struct Placement {
    const char* what;
    const Text<255>* path;
    std::size_t skip;
  };
  const Placement placements[] = {
      {"whole in the buffer", &path, 5},
      {"across the buffer's end", &path, 16384 - 100},
      {"cut by the end of the file", &cutPath, 16384 + 100},
      {"after the end of the file", &cutPath, 16384 + 400},
  };
  for (const Placement& placement : placements) {
    for (uint8_t bits : {uint8_t{1}, uint8_t{4}, uint8_t{8}}) {
      for (int16_t brightness = -4; brightness <= 4; ++brightness) {
        for (int16_t contrast = -4; contrast <= 4; ++contrast) {
          Outcome program = Read(*placement.path, placement.skip, brightness, contrast, bits, true);
          Outcome textbook =
              Read(*placement.path, placement.skip, brightness, contrast, bits, false);
          ASSERT_TRUE(program == textbook)
              << placement.what << ", " << (1 << bits) << " entries, brightness " << brightness
              << ", contrast " << contrast;
        }
      }
    }
  }
}

}  // namespace
