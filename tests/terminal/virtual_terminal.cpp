/*
 * Plays a renderer's output onto a grid of cells and is strict about what it accepts. Take splits
 * the bytes into CSI sequences, which Sequence applies, and characters, which Print stores with
 * the current rendition. Anything outside the small accepted set is added to faults_ rather than
 * stopping the run, so a caller has to look there. Position and rendition carry over from one Take
 * to the next, but a half-received sequence does not.
 */
#include "virtual_terminal.h"

#include <cstdio>
#include <cstdlib>

#include "base/utf8.h"

namespace frontend::test {

namespace {

// An empty field counts as 0, so "4;;7" gives 4, 0, 7. Empty text gives a single 0, so the result
// has at least one element, and Sequence relies on that when it reads numbers[0].
std::vector<int> Numbers(std::string_view text) {
  std::vector<int> numbers;
  std::string current;
  for (char c : text) {
    if (c == ';') {
      numbers.push_back(current.empty() ? 0 : std::atoi(current.c_str()));
      current.clear();
    } else {
      current += c;
    }
  }
  numbers.push_back(current.empty() ? 0 : std::atoi(current.c_str()));
  return numbers;
}

std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

}  // namespace

VirtualTerminal::VirtualTerminal(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

void VirtualTerminal::Take(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0x1B) {
      // Only the ESC is skipped, so the bytes after it are then read as ordinary text.
      if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
        faults_.push_back("ESC not followed by [");
        ++i;
        continue;
      }
      std::size_t end = i + 2;
      while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x20 &&
             static_cast<unsigned char>(bytes[end]) <= 0x3F)
        ++end;
      // The rest of the input is dropped here, so each call must be given whole sequences.
      if (end >= bytes.size() || bytes[end] < 0x40 || bytes[end] > 0x7E) {
        faults_.push_back("an unfinished CSI");
        return;
      }
      Sequence(bytes.substr(i + 2, end - i - 2), bytes[end]);
      i = end + 1;
      continue;
    }
    if (byte < 0x20 || byte == 0x7F) {
      faults_.push_back("control byte " + Hex(byte));
      ++i;
      continue;
    }
    utf8::Decoded decoded = utf8::DecodeCharacter(bytes.substr(i));
    if (!decoded.valid) {
      faults_.push_back("a byte of no UTF-8 character " + Hex(byte));
      ++i;
      continue;
    }
    char32_t glyph = decoded.character;
    std::size_t length = decoded.length;
    // Such a character is valid UTF-8, yet a real terminal may obey it as a control. It is still
    // printed and counted after the fault is noted.
    if (glyph >= 0x80 && glyph <= 0x9F) faults_.push_back("C1 control " + Hex(glyph));
    Print(glyph);
    i += length;
  }
}

void VirtualTerminal::Sequence(std::string_view parameters, char final) {
  std::string text(parameters);
  if (final == 'h' || final == 'l') {
    if (text == "?25") {
      cursorVisible_ = final == 'h';
    } else if (text != "?2026") {
      faults_.push_back("mode " + text);
    }
    return;
  }
  // This check must come after the mode check, since the accepted modes begin with '?' too.
  if (!text.empty() && text[0] == '?') {
    faults_.push_back("private sequence " + text + final);
    return;
  }
  std::vector<int> numbers = Numbers(text);
  switch (final) {
    case 'H':
      // The sequence counts from 1 with the row first, and a missing or zero number means 1:
      // "5;10" gives row_ 4 and column_ 9. A position off the screen is kept, and Print then
      // refuses to store there.
      row_ = (numbers.size() > 0 && numbers[0] > 0 ? numbers[0] : 1) - 1;
      column_ = (numbers.size() > 1 && numbers[1] > 0 ? numbers[1] : 1) - 1;
      if (row_ >= rows_ || column_ >= columns_) faults_.push_back("cursor moved off the screen");
      break;
    case 'J':
      if (numbers[0] != 2) faults_.push_back("ED other than 2");
      for (Cell& cell : cells_) cell = Cell{U' ', rendition_};
      break;
    case 'm':
      // Starting from 0 makes each sequence state the whole rendition, whatever came before:
      // "0;1;4" leaves exactly intense and underline set.
      if (numbers[0] != 0) faults_.push_back("SGR that does not start from 0: " + text);
      for (int number : numbers) {
        switch (number) {
          case 0:
            rendition_ = {};
            break;
          case 1:
            rendition_.intense = true;
            break;
          case 2:
            rendition_.dim = true;
            break;
          case 4:
            rendition_.underline = true;
            break;
          case 5:
            rendition_.blink = true;
            break;
          case 7:
            rendition_.reverse = true;
            break;
          default:
            faults_.push_back("SGR " + std::to_string(number));
        }
      }
      break;
    default:
      faults_.push_back(std::string("sequence ") + text + final);
  }
}

void VirtualTerminal::Print(char32_t glyph) {
  // Counting comes before the bounds check, so glyphs written off the screen are included.
  ++printed_;
  if (row_ >= rows_ || column_ >= columns_) {
    faults_.push_back("a glyph written off the screen");
    return;
  }
  cells_[static_cast<std::size_t>(row_ * columns_ + column_)] = Cell{glyph, rendition_};
  if (column_ < columns_ - 1) ++column_;  // no autowrap: the last column holds the cursor
}

}  // namespace frontend::test
