#pragma once

// The places where a frame may be broken off: between its sequences and
// characters, where a question can be put to the terminal and the frame goes
// on after it as if nothing had come between; and, where the frame may be
// cut short to make way for the next, how it is ended there.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace frontend {

enum class FrameCut : uint8_t {
  kNever,     // the frame goes out whole (the text screen)
  kAtBreaks,  // at the next break, with that break's ending
  kAnywhere,  // where it stands, with the frame's ending
};

struct FrameBreak {
  std::size_t at;           // bytes of the frame before it
  std::string_view ending;  // FrameCut::kAtBreaks: what ends the frame here
};

struct FrameBreaks {
  FrameCut cut = FrameCut::kNever;
  std::string_view ending;     // FrameCut::kAnywhere: what ends the frame anywhere
  std::vector<FrameBreak> at;  // in order

  void Mark(std::size_t offset, std::string_view breakEnding = {}) {
    at.push_back({offset, breakEnding});
  }
  void Clear() {
    cut = FrameCut::kNever;
    ending = {};
    at.clear();
  }
};

}  // namespace frontend
