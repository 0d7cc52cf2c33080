#include "frontend/terminal/graphics/symbol_page.h"

#include <algorithm>
#include <string_view>

#include "frontend/terminal/graphics/changed_cells.h"

namespace frontend::graphics {

namespace {

constexpr std::string_view kLitOnDark = "\x1b[0;97;40m";
constexpr std::string_view kPlain = "\x1b[0m";

// The braille bit of the dot at (x, y) of a cell, x 0 or 1, y 0 to 3.
constexpr uint8_t kBrailleBit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

void AppendCell(uint8_t dots, std::string& out) {
  if (dots == 0) {
    out += ' ';
    return;
  }
  // U+2800 + dots in UTF-8.
  out += '\xE2';
  out += static_cast<char>(0xA0 | (dots >> 6));
  out += static_cast<char>(0x80 | (dots & 0x3F));
}

}  // namespace

void SymbolPage::Forget() { known_ = false; }

uint8_t SymbolPage::DotsAt(uint16_t column, uint16_t row) const {
  if (column >= box_.columns || row >= box_.rows) return 0;
  return cells_[std::size_t{row} * box_.columns + column];
}

void SymbolPage::Encode(const pc::GraphicsPicture& picture, const CellBox& box, std::string& out,
                        FrameBreaks* breaks) {
  uint32_t dotsWide = uint32_t{box.columns} * 2;
  uint32_t dotsHigh = uint32_t{box.rows} * 4;
  std::size_t cellCount = std::size_t{box.columns} * box.rows;
  if (box.column != box_.column || box.row != box_.row || box.columns != box_.columns ||
      box.rows != box_.rows) {
    box_ = box;
    known_ = false;
  }
  scaler_.Prepare(picture.width, picture.height, dotsWide, dotsHigh, kMaxCoverage);
  coverage_.resize(std::size_t{dotsWide} * dotsHigh);
  scaler_.Scale(picture, coverage_.data(), dotsWide, 0, 0);

  // Floyd-Steinberg: a dot is lit at half coverage or more, and what it
  // gets wrong is carried to the dots right of it and below it.
  cells_.assign(cellCount, 0);
  error_.assign(2 * (std::size_t{dotsWide} + 2), 0);
  int16_t* current = error_.data();  // index x + 1 is dot x
  int16_t* next = current + dotsWide + 2;
  for (uint32_t y = 0; y < dotsHigh; ++y) {
    std::fill(next, next + dotsWide + 2, 0);
    const uint8_t* row = coverage_.data() + std::size_t{y} * dotsWide;
    uint8_t* cellRow = cells_.data() + std::size_t{y / 4} * box.columns;
    for (uint32_t x = 0; x < dotsWide; ++x) {
      int value = row[x] + current[x + 1];
      bool lit = value * 2 >= kMaxCoverage;
      int error = value - (lit ? kMaxCoverage : 0);
      if (lit) cellRow[x / 2] |= kBrailleBit[y % 4][x % 2];
      int right = error * 7 / 16, belowLeft = error * 3 / 16, below = error * 5 / 16;
      current[x + 2] = static_cast<int16_t>(current[x + 2] + right);
      next[x] = static_cast<int16_t>(next[x] + belowLeft);
      next[x + 1] = static_cast<int16_t>(next[x + 1] + below);
      next[x + 2] = static_cast<int16_t>(next[x + 2] + error - right - belowLeft - below);
    }
    std::swap(current, next);
  }

  if (shown_.size() != cellCount) known_ = false;
  // Lit dots in white on black, as the monitor shows them, whatever the
  // terminal's own colours (a white background would show a negative).
  std::size_t start = out.size();
  std::size_t breaksBefore = breaks ? breaks->at.size() : 0;
  out += kLitOnDark;
  AppendChangedCells(
      box, cells_.data(), known_ ? shown_.data() : nullptr,
      [&](uint8_t dots) { AppendCell(dots, out); }, out, breaks, kPlain);
  if (out.size() == start + kLitOnDark.size()) {
    out.resize(start);
    if (breaks) breaks->at.resize(breaksBefore);
  } else {
    out += kPlain;
  }
  shown_ = cells_;
  known_ = true;
}

}  // namespace frontend::graphics
