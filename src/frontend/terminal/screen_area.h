#pragma once

// Where the PC's 80x25 text screen stands in the terminal: centred, when the
// terminal is large enough to hold it.

namespace frontend {

struct ScreenArea {
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  int terminalColumns = kColumns;
  int terminalRows = kRows;
  int left = 0;  // 0-based terminal column of the screen's first column
  int top = 0;   // 0-based terminal row of its first row
  constexpr bool Fits() const { return terminalColumns >= kColumns && terminalRows >= kRows; }
  friend bool operator==(const ScreenArea&, const ScreenArea&) = default;
};

constexpr ScreenArea PlaceScreen(int terminalColumns, int terminalRows) {
  ScreenArea area;
  area.terminalColumns = terminalColumns;
  area.terminalRows = terminalRows;
  if (area.Fits()) {
    area.left = (terminalColumns - ScreenArea::kColumns) / 2;
    area.top = (terminalRows - ScreenArea::kRows) / 2;
  }
  return area;
}

}  // namespace frontend
