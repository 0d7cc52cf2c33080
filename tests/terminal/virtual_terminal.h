#pragma once

// A small terminal for the tests: it takes what the text screen writes and
// keeps the grid a real terminal would show. It knows only the sequences the
// frontend may send, and records as a fault anything else: another escape
// sequence, or a control byte (C0, DEL or C1) outside one.

#include <string>
#include <string_view>
#include <vector>

namespace frontend::test {

struct Rendition {
  bool intense = false, dim = false, underline = false, blink = false, reverse = false;
  friend bool operator==(const Rendition&, const Rendition&) = default;
};

struct Cell {
  char32_t glyph = U' ';
  Rendition rendition;
};

class VirtualTerminal {
 public:
  VirtualTerminal(int columns, int rows);

  void Take(std::string_view bytes);

  const Cell& At(int row, int column) const {
    return cells_[static_cast<std::size_t>(row * columns_ + column)];
  }
  bool cursorVisible() const { return cursorVisible_; }
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  int printed() const { return printed_; }  // glyphs written since the last ResetCount
  void ResetCount() { printed_ = 0; }
  const std::vector<std::string>& faults() const { return faults_; }

 private:
  void Sequence(std::string_view parameters, char final);
  void Print(char32_t glyph);

  int columns_, rows_;
  std::vector<Cell> cells_;
  int row_ = 0, column_ = 0;
  bool cursorVisible_ = true;
  Rendition rendition_;
  int printed_ = 0;
  std::vector<std::string> faults_;
};

}  // namespace frontend::test
