/*
 * Turns a one-bit page into terminal text, two brightness samples to a cell. Encode scales the
 * picture to twice as many rows as the box has, maps each top and bottom pair to an index into a
 * fixed table of looks, and appends escape codes and glyphs for the cells that changed. The pair
 * lookup is a table built when compiling, so a cell costs two roundings and one read. Between
 * frames the object keeps the last indices and the box they belong to; Forget, or a change of box,
 * makes the next Encode compare against nothing.
 */
#include "frontend/terminal/graphics/block_page.h"

#include <array>
#include <string_view>

#include "frontend/terminal/graphics/changed_cells.h"

namespace frontend::graphics {

namespace {

// Grey is the console's light grey, two thirds of white; a shade lights a
// quarter, a half or three quarters of its cell.
constexpr uint8_t kGrey = 170;
constexpr uint8_t kWhite = 255;
// Rounds down: a quarter of 170 is 42, three quarters of 255 is 191.
constexpr uint8_t Part(uint8_t colour, int quarters) {
  return static_cast<uint8_t>(colour * quarters / 4);
}

constexpr BlockLook kLooks[] = {
    {" ", false, 0, 0},
    {"\u2591", false, Part(kGrey, 1), Part(kGrey, 1)},  // ░
    {"\u2592", false, Part(kGrey, 2), Part(kGrey, 2)},  // ▒
    {"\u2593", false, Part(kGrey, 3), Part(kGrey, 3)},  // ▓
    {"\u2588", false, kGrey, kGrey},                    // █
    {"\u2580", false, kGrey, 0},                        // ▀
    {"\u2584", false, 0, kGrey},                        // ▄
    {"\u2591", true, Part(kWhite, 1), Part(kWhite, 1)},
    {"\u2592", true, Part(kWhite, 2), Part(kWhite, 2)},
    {"\u2593", true, Part(kWhite, 3), Part(kWhite, 3)},
    {"\u2588", true, kWhite, kWhite},
    {"\u2580", true, kWhite, 0},
    {"\u2584", true, 0, kWhite},
};

// Grey and white on black, whatever the terminal's own colours: SGR 1 with
// colour 7 is the console's intense white (and xterm's bold colour 15).
constexpr std::string_view kColours[] = {"\x1b[0;37;40m", "\x1b[0;1;37;40m"};
constexpr std::string_view kPlain = "\x1b[0m";

// The nearest look for every pair of halves, in steps of 1/16.
constexpr int kSteps = 16;
constexpr auto kNearest = [] {
  std::array<std::array<uint8_t, kSteps + 1>, kSteps + 1> table{};
  for (std::size_t t = 0; t <= kSteps; ++t)
    for (std::size_t b = 0; b <= kSteps; ++b) {
      int top = static_cast<int>(t) * 255 / kSteps, bottom = static_cast<int>(b) * 255 / kSteps;
      int best = 0, bestError = -1;
      for (int i = 0; i < static_cast<int>(std::size(kLooks)); ++i) {
        int dt = top - kLooks[i].top, db = bottom - kLooks[i].bottom;
        int error = dt * dt + db * db;
        // Strictly less, so the earlier look wins a tie: halves of 127 match both grey ▓ and white
        // ▒ exactly, and grey ▓ is taken.
        if (bestError < 0 || error < bestError) best = i, bestError = error;
      }
      table[t][b] = static_cast<uint8_t>(best);
    }
  return table;
}();

// Rounds to the nearest of the 17 steps: 7 gives 0, 8 gives 1 and 255 gives 16, the table's last
// index.
std::size_t Step(uint8_t brightness) {
  return static_cast<std::size_t>((brightness * kSteps + 127) / 255);
}

}  // namespace

uint8_t BlockPage::NearestLook(uint8_t top, uint8_t bottom) {
  return kNearest[Step(top)][Step(bottom)];
}

// The index must come from NearestLook or be otherwise within the table, as it is not checked.
const BlockLook& BlockPage::Look(uint8_t index) { return kLooks[index]; }

void BlockPage::Forget() { known_ = false; }

const BlockLook& BlockPage::LookAt(uint16_t column, uint16_t row) const {
  if (column >= box_.columns || row >= box_.rows) return kLooks[0];
  return kLooks[cells_[std::size_t{row} * box_.columns + column]];
}

void BlockPage::Encode(const pc::GraphicsPicture& picture, const CellBox& box, std::string& out,
                       FrameBreaks* breaks) {
  std::size_t cellCount = std::size_t{box.columns} * box.rows;
  // A box moved or resized puts the same index at another place on the screen, so the old cells
  // cannot be compared.
  if (box.column != box_.column || box.row != box_.row || box.columns != box_.columns ||
      box.rows != box_.rows) {
    box_ = box;
    known_ = false;
  }
  // With 255 as the highest level, the scaler's levels serve directly as brightnesses.
  scaler_.Prepare(picture.width, picture.height, box.columns, uint32_t{box.rows} * 2, 255);
  halves_.resize(cellCount * 2);
  scaler_.Scale(picture, halves_.data(), box.columns, 0, 0);
  cells_.resize(cellCount);
  for (uint16_t r = 0; r < box.rows; ++r) {
    const uint8_t* tops = halves_.data() + std::size_t{r} * 2 * box.columns;
    const uint8_t* bottoms = tops + box.columns;
    for (uint16_t c = 0; c < box.columns; ++c)
      cells_[std::size_t{r} * box.columns + c] = NearestLook(tops[c], bottoms[c]);
  }

  if (shown_.size() != cellCount) known_ = false;
  int sgr = -1;  // the look's colours in effect: grey (0) or white (1), none yet
  auto appendLook = [&](uint8_t index) {
    const BlockLook& look = kLooks[index];
    // A blank looks the same in both colours, so it switches only when none is set yet.
    if (sgr < 0 || (sgr != look.white && look.glyph[0] != ' ')) {
      sgr = look.white;
      out += kColours[sgr];
    }
    out += look.glyph;
  };
  AppendChangedCells(box, cells_.data(), known_ ? shown_.data() : nullptr, appendLook, out, breaks,
                     kPlain);
  if (sgr >= 0) out += kPlain;
  // A copy, not a swap: LookAt still reads cells_ after this.
  shown_ = cells_;
  known_ = true;
}

}  // namespace frontend::graphics
