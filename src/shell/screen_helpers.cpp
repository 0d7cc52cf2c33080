/*
 * Puts the shell's text, lines and messages on the screen through the console's cursor and colour
 * calls, and waits for the keys that answer them. WriteAt sends text byte by byte and turns
 * backslash codes into attribute changes, which last into later writes. WriteGlyphs and SetAttrRun
 * also store straight into video memory, where each cell is a character byte followed by its
 * attribute byte, 160 bytes to a row.
 */
#include "shell/screen_helpers.h"

#include "base/cp437.h"
#include "console/console.h"
#include "platform/crt.h"
#include "platform/memory.h"
#include "shell/state.h"

namespace {

constexpr uint8_t kLightGrey = 0x07;
constexpr uint8_t kWhite = 0x0F;
constexpr uint8_t kBlink = 0x80;
constexpr uint8_t kReverse = 0x70;

constexpr char kLineStart = "├"_cp437.bytes[0];
constexpr char kLine = "─"_cp437.bytes[0];
constexpr char kLineEnd = "┤"_cp437.bytes[0];
constexpr char kColumnStart = "┬"_cp437.bytes[0];
constexpr char kColumn = "│"_cp437.bytes[0];
constexpr char kColumnEnd = "┴"_cp437.bytes[0];

// The effect of the character after a backslash.
void ApplyCode(char code) {
  switch (code) {
    case 'G':
      crt::SetTextColour(kLightGrey);
      break;
    case 'W':
      crt::SetTextColour(kWhite);
      break;
    case 'H':
      // Adds bit 7 to the attribute in force, so the ink stays as it was: 07h becomes 87h.
      crt::SetTextColour(crt::Attribute() | kBlink);
      break;
    case 'R':
      crt::SetAttribute(kReverse);
      break;
    case '\\':
      crt::Write('\\');
      break;
    default:
      break;
  }
}

// The bytes the console obeys instead of showing (crt.h).
constexpr std::string_view kConsoleControls = "\a\b\n\r";

void WriteTimes(char character, int count) {
  for (int i = 0; i < count; ++i) crt::Write(character);
}

}  // namespace

void WriteAt(uint8_t column, uint8_t row, std::string_view text) {
  // The product is 0 when either coordinate is; it is computed as int, so 16 * 16 gives 256 and
  // does not wrap to 0.
  if (column * row != 0) crt::MoveCursor(column, row);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      crt::Write(text[i]);
    } else if (i + 1 < text.size()) {
      ApplyCode(text[++i]);
    }
  }
}

void WriteGlyphs(std::string_view text) {
  for (char c : text) {
    if (kConsoleControls.find(c) == std::string_view::npos) {
      crt::Write(c);
      continue;
    }
    // A blank takes the cell, the attribute and the cursor's step; the
    // control's own glyph then goes into the cell.
    const crt::WindowRect window = crt::GetWindow();
    // Read before the blank moves the cursor, and turned from window to screen coordinates: column
    // 5 of row 2 gives offset (80 + 4) * 2 = 168.
    const int column = window.left + crt::CursorColumn() - 1;
    const int row = window.top + crt::CursorRow() - 1;
    crt::Write(' ');
    *memory::Far(ScreenSegment(), static_cast<uint16_t>(((row - 1) * 80 + column - 1) * 2)) =
        static_cast<uint8_t>(c);
  }
}

void DrawHLine(uint8_t column, uint8_t row, uint8_t length) {
  crt::MoveCursor(column, row);
  crt::Write(kLineStart);
  WriteTimes(kLine, length - 2);
  crt::Write(kLineEnd);
}

void DrawVLine(uint8_t column, uint8_t row, uint8_t length) {
  crt::MoveCursor(column, row);
  crt::Write(kColumnStart);
  for (int i = 1; i <= length - 2; ++i) {
    crt::MoveCursor(column, static_cast<uint8_t>(row + i));
    crt::Write(kColumn);
  }
  crt::MoveCursor(column, static_cast<uint8_t>(row + length - 1));
  crt::Write(kColumnEnd);
}

void Beep(uint16_t frequency, uint16_t duration) {
  if (!Shell().SoundOn) return;
  crt::ToneOn(frequency);
  crt::Delay(duration);
  crt::ToneOff();
}

void WaitKeyIn(uint8_t& key, const KeySet& keys) {
  if (keys.Empty()) return;
  do {
    key = static_cast<uint8_t>(crt::ReadKey());
    // An extended key arrives as 0 and then its scan code: Up, 48h, becomes C8h.
    if (key == 0) key = static_cast<uint8_t>(crt::ReadKey()) | 0x80;
  } while (!keys.Contains(key));
}

Text<5> NumberText(uint16_t value) {
  char digits[5];
  int count = 0;
  do {
    // Digits come out last first, 405 as 5, 0, 4, and are appended in reverse below.
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  Text<5> text;
  while (count > 0) text += digits[--count];
  return text;
}

void SetAttrRun(uint8_t column, uint8_t row, uint8_t count, uint8_t attribute) {
  // The final + 1 picks the attribute byte: column 17 of row 5 gives 640 + 32 + 1 = 673.
  auto offset = static_cast<uint16_t>((row - 1) * 160 + (column - 1) * 2 + 1);
  for (int i = 0; i < count; ++i, offset += 2) *memory::Far(ScreenSegment(), offset) = attribute;
}

void ShowMessage(std::string_view message) {
  Text<255> text = "\\W";
  text += message;
  WriteAt(kMessageColumn, kMessageRow, text);
  uint8_t key;
  WaitKeyIn(key, {kEnterKey});
  WriteBlanks(kMessageColumn - 2, kMessageRow, 42);
}

void WriteBlanks(uint8_t column, uint8_t row, uint8_t count) {
  crt::MoveCursor(column, row);
  WriteTimes(' ', count);
}

Text<8> BaseName(const Text<79>& path) {
  const std::string_view whole = path;
  const std::size_t directoryEnd = whole.find_last_of("\\:");
  const std::string_view file =
      directoryEnd == std::string_view::npos ? whole : whole.substr(directoryEnd + 1);
  // The directory is already gone, so a dot in its name cannot cut here; without a dot, npos keeps
  // the whole name.
  return file.substr(0, file.rfind('.'));
}
