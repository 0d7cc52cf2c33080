#pragma once

// What the monitor shows: the card's scan-out, derived from its registers and
// its memory. Frontends turn it into terminal output, pixels or a record.

#include <array>
#include <cstddef>
#include <cstdint>

namespace pc {

// The monitor refreshes 50 times a second.
inline constexpr uint64_t kRefreshMilliseconds = 20;

struct TextCell {
  uint8_t character;  // code page 437
  uint8_t attribute;  // the PC attribute byte
  friend bool operator==(const TextCell&, const TextCell&) = default;
};

struct TextPicture {
  static constexpr int kMaxColumns = 80;
  static constexpr int kMaxRows = 25;
  uint8_t columns = 80;
  uint8_t rows = 25;
  std::array<TextCell, std::size_t{kMaxColumns} * kMaxRows> cells{};  // row-major, `columns` a row
  bool blinkEnabled = true;  // mode control bit 5: attribute bit 7 blinks
  bool cursorVisible = false;
  uint8_t cursorRow = 0;     // 0-based
  uint8_t cursorColumn = 0;  // 0-based
  uint8_t cursorFirstLine = 0;
  uint8_t cursorLastLine = 0;
  // The cell at a row and column, both 0-based.
  const TextCell& At(int row, int column) const {
    return cells[static_cast<std::size_t>(row) * columns + static_cast<std::size_t>(column)];
  }
  TextCell& At(int row, int column) {
    return cells[static_cast<std::size_t>(row) * columns + static_cast<std::size_t>(column)];
  }
  friend bool operator==(const TextPicture&, const TextPicture&) = default;
};

struct GraphicsPicture {
  static constexpr int kMaxWidth = 720;
  static constexpr int kMaxHeight = 348;
  static constexpr int kMaxBytesPerRow = kMaxWidth / 8;
  uint16_t width = kMaxWidth;
  uint16_t height = kMaxHeight;
  // Row-major, kMaxBytesPerRow bytes a row whatever the width, the most
  // significant bit leftmost, a set bit lit.
  std::array<uint8_t, std::size_t{kMaxBytesPerRow} * kMaxHeight> bits{};
  friend bool operator==(const GraphicsPicture&, const GraphicsPicture&) = default;
};

enum class PictureKind : uint8_t {
  kDark,  // video off
  kText,
  kGraphics,
};

struct MonitorPicture {
  PictureKind kind = PictureKind::kDark;
  TextPicture text;          // meaningful when kind is kText
  GraphicsPicture graphics;  // meaningful when kind is kGraphics

  // Two pictures are the same when the monitor shows the same: only the part
  // that the kind makes meaningful counts.
  friend bool operator==(const MonitorPicture& a, const MonitorPicture& b) {
    if (a.kind != b.kind) return false;
    if (a.kind == PictureKind::kText) return a.text == b.text;
    if (a.kind == PictureKind::kGraphics) return a.graphics == b.graphics;
    return true;
  }
};

}  // namespace pc
