/*
 * Frames the console window by building cells in memory and moving them straight to video memory.
 * DrawFrame takes the window's bounds once, writes the top and bottom edges with their corners,
 * then the sides between them, and shrinks the window last if asked.
 */
#include "console/console.h"
#include "console/screen_memory.h"
#include "platform/crt.h"

namespace {

// One edge: the horizontal line with its corners, the last set after the
// first, so a window one column wide shows the right-hand corner.
Text<80> Edge(uint8_t width, uint8_t first, uint8_t line, uint8_t last) {
  Text<80> edge;
  for (int i = 0; i < width; ++i) edge += static_cast<char>(line);
  edge[0] = static_cast<char>(first);
  edge[width - 1] = static_cast<char>(last);
  return edge;
}

void WriteEdge(const Text<80>& edge, uint8_t attribute, uint8_t column, uint8_t row) {
  CellRow cells = ToCells(edge, attribute);
  MoveToScreen(BufferAddress(cells.Bytes.data()), CellAddress(column, row), cells.ByteCount);
}

}  // namespace

void DrawFrame(uint8_t style, uint8_t attribute) {
  const crt::WindowRect window = crt::GetWindow();
  const auto width = static_cast<uint8_t>(window.right - window.left + 1);
  // Only bits 0-1 index the four sets: style 81h gives 1, the double frame.
  const FrameSet& set = FrameSets[style & 3];

  WriteEdge(Edge(width, set.TopLeft, set.Horizontal, set.TopRight), attribute, window.left,
            window.top);
  WriteEdge(Edge(width, set.BottomLeft, set.Horizontal, set.BottomRight), attribute, window.left,
            window.bottom);

  Text<80> vertical;
  vertical += static_cast<char>(set.Vertical);
  const CellRow side = ToCells(vertical, attribute);
  // The edges already fill the corner rows: a window from row 1 to row 5 gets sides on rows 2 to
  // 4, one of two rows none.
  for (uint8_t row = static_cast<uint8_t>(window.top + 1); row < window.bottom; ++row) {
    MoveToScreen(BufferAddress(side.Bytes.data()), CellAddress(window.left, row), 2);
    MoveToScreen(BufferAddress(side.Bytes.data()), CellAddress(window.right, row), 2);
  }

  if (style & kNarrowWindow)
    crt::SetWindow(window.left + 1, window.top + 1, window.right - 1, window.bottom - 1);
}
