/*
 * Range checks on reported sizes, all resting on one helper that refuses zero and negative values.
 */
#include "frontend/terminal/size_limits.h"

namespace frontend {

namespace {

bool Within(int value, int most) { return value >= 1 && value <= most; }

}  // namespace

bool PlausibleCells(int columns, int rows) {
  return Within(columns, kMaxColumns) && Within(rows, kMaxRows);
}

bool PlausibleWindowPixels(int width, int height) {
  return Within(width, kMaxWindowPixels) && Within(height, kMaxWindowPixels);
}

bool PlausibleCell(int width, int height, int columns, int rows) {
  if (!Within(width, kMaxCellPixels) || !Within(height, kMaxCellPixels)) return false;
  if (!PlausibleCells(columns, rows)) return false;
  // Both factors are bounded by now, so the products cannot overflow: at most 512 * 1920 = 983040.
  return PlausibleWindowPixels(width * columns, height * rows);
}

}  // namespace frontend
