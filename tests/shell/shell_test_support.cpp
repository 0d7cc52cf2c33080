#include "shell_test_support.h"

#include "base/cp437.h"
#include "console/console.h"
#include "shell/load.h"
#include "shell/params.h"
#include "shell/shell.h"
#include "shell/state.h"

std::string Cp437(std::string_view utf8) {
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : lead & 0x0F;
    for (std::size_t k = 1; k < length; ++k) c = c << 6 | (utf8[i + k] & 0x3F);
    i += length;
    if (c < 0x80) {
      bytes += static_cast<char>(c);
      continue;
    }
    for (int code = 0x80; code < 0x100; ++code)
      if (cp437::kGlyphs[code] == c) bytes += static_cast<char>(code);
  }
  return bytes;
}

std::string Cells(const pc::TextPicture& picture, int row, int from, int to) {
  std::string cells;
  for (int column = from; column <= to; ++column)
    cells += static_cast<char>(picture.cells[(row - 1) * picture.columns + column - 1].character);
  return cells;
}

ShellTest::ShellTest(pc::MachineSetup setup) : pc_(std::move(setup)) {
  InitToolkit();
  shell::soundOn = true;
  shell::imageSettings = ImageSettings{};
  shell::paramRow = 0;
  shell::keyHook = HandleHotKey;
  shell::fileHook = LoadChosenFile;
  shell::infoHook = ConfirmImage;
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

const pc::TextPicture& ShellTest::LastFrame() { return pc_.frontend().frames().back().text; }
