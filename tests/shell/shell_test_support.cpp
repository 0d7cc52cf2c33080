/*
 * Prepares the PC that the shell's tests run on and reads back what they drew. The fixture makes
 * the scripted PC first, then starts the toolkit and resets selector, decoder, display and shell,
 * since that state lives outside the fixture and would otherwise carry over between tests. The
 * screen readers count columns and rows from 1 and include both ends of a range. OnDrive only
 * passes on a directory's path, so the directory must exist for as long as the PC uses it.
 */
#include "shell_test_support.h"

#include <stdlib.h>

#include <fstream>

#include "base/cp437.h"
#include "base/utf8.h"
#include "console/console.h"
#include "display/display.h"
#include "gifenc/gifenc.h"
#include "shell/load.h"
#include "shell/params.h"
#include "shell/shell.h"
#include "shell/state.h"

std::string Cp437(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size();) {
    utf8::Decoded decoded = utf8::DecodeCharacter(text.substr(i));
    i += decoded.length;
    int byte = decoded.character < 0x80 ? static_cast<int>(decoded.character)
                                        : cp437::ByteOfGlyph(decoded.character);
    // Malformed input and characters without a code page 437 glyph, for which the lookup is
    // negative, are left out, so the result can be shorter than the text.
    if (decoded.valid && byte >= 0) bytes += static_cast<char>(byte);
  }
  return bytes;
}

std::string Cells(const pc::TextPicture& picture, int row, int from, int to) {
  std::string cells;
  for (int column = from; column <= to; ++column)
    cells += static_cast<char>(CellAt(picture, column, row).character);
  return cells;
}

const pc::TextCell& CellAt(const pc::TextPicture& picture, int column, int row) {
  return picture.At(row - 1, column - 1);
}

std::string Gif(uint16_t width, uint16_t height, int images, uint8_t aspect) {
  gifenc::GifWriter gif;
  gif.Header("GIF87a").Screen(width, height, {{0, 0, 0}, {255, 255, 255}}, aspect);
  for (int i = 0; i < images; ++i) {
    gifenc::Image image{.width = width, .height = height};
    // The count runs on across rows: width 2 gives the rows 0 1 and 0 1, while width 3 gives 0 1 0
    // and 1 0 1.
    for (int pixel = 0; pixel < width * height; ++pixel)
      image.pixels.push_back(static_cast<uint8_t>(pixel % 2));
    gif.WriteImage(image);
  }
  gif.Trailer();
  return std::string(gif.bytes().begin(), gif.bytes().end());
}

TemporaryDirectory::TemporaryDirectory() {
  // mkdtemp writes the unique name over the X's in place, so it needs a buffer that can be
  // modified.
  std::string pattern = (std::filesystem::temp_directory_path() / "shell-test-XXXXXX").string();
  path_ = mkdtemp(pattern.data());
}

TemporaryDirectory::~TemporaryDirectory() { std::filesystem::remove_all(path_); }

void TemporaryDirectory::Write(const std::string& name, const std::string& bytes) const {
  // The unnamed stream is destroyed at the end of the statement, which closes the file before a
  // test reads it.
  std::ofstream(path_ / name, std::ios::binary) << bytes;
}

pc::MachineSetup OnDrive(const TemporaryDirectory& directory, pc::MachineSetup setup) {
  setup.drives.push_back({'C', directory.path().string()});
  return setup;
}

ShellTest::ShellTest(pc::MachineSetup setup) : pc_(std::move(setup)) {
  InitToolkit();
  ResetSelector();
  ResetDecoder();
  ResetDisplay();
  ResetShell();
}

std::string ShellTest::Cells(int row, int from, int to) const {
  std::string cells;
  for (int column = from; column <= to; ++column)
    cells += static_cast<char>(pc_.CharacterAt(column, row));
  return cells;
}

pc::TextPicture ShellTest::Shown() {
  pc::MonitorPicture picture;
  pc_.machine().ScanOut(picture);
  return picture.text;
}

// At least one frame must have been shown, as back() has no meaning on an empty list.
const pc::TextPicture& ShellTest::LastFrame() { return pc_.frontend().frames().back().text; }
