#include "frontend/terminal/graphics/capabilities.h"

#include <algorithm>

#include "frontend/terminal/size_limits.h"

namespace frontend::graphics {

namespace {

constexpr CellSize kGuessedCell = {9, 18};
// The VGA text mode's 80x25 cells fill the monitor's 4:3: a cell is 4/80 by
// 3/25 of it, 5:12, as 10x24 pixels of an 800x600 screen.
constexpr int kTextModeColumns = 80;
constexpr int kTextModeRows = 25;
constexpr CellSize kTextModeCell = {10, 24};

// The Linux console's DA1 says a VT102 and nothing more (st's and
// alacritty's too); other terminals list 6 (selective erase) among their
// features, after their class.
constexpr int kLinuxConsoleClass = 6;
constexpr std::string_view kLinuxConsoleTerm = "linux";

// A size that passed the limits (size_limits.h): well within 16 bits.
uint16_t Pixels(int value) { return static_cast<uint16_t>(value); }

struct TextArea {
  int width = 0;
  int height = 0;
};

// XTSMGRAPHICS's answer for the sixel image's size: item 2, status 0
// (success), width, height.
void ReadLargestSixel(const std::vector<int>& parameters, TerminalAbilities& abilities) {
  if (parameters.size() != 4 || parameters[1] != 0) return;
  if (!PlausibleWindowPixels(parameters[2], parameters[3])) return;
  abilities.largestSixelWidth = Pixels(parameters[2]);
  abilities.largestSixelHeight = Pixels(parameters[3]);
}

// A size beyond what a screen can be is taken as no answer.
void ReadReply(const TerminalReply& reply, int columns, int rows, TerminalAbilities& abilities,
               TextArea& area) {
  if (reply.answer == Answer::kKittyGraphics) {
    // "Gi=31;OK" answers our kitty graphics query; an error text says no.
    if (reply.text == "Gi=31;OK") abilities.kitty = true;
    return;
  }
  if (reply.answer == Answer::kLargestSixel) {
    ReadLargestSixel(reply.parameters, abilities);
    return;
  }
  if (reply.parameters.size() != 3) return;
  int height = reply.parameters[1];
  int width = reply.parameters[2];
  if (height <= 0 || width <= 0) return;
  if (reply.answer == Answer::kCellPixels && PlausibleCell(width, height, columns, rows)) {
    abilities.cellHeight = Pixels(height);
    abilities.cellWidth = Pixels(width);
  } else if (reply.answer == Answer::kTextAreaPixels && PlausibleWindowPixels(width, height)) {
    area = {width, height};
  }
}

// The guess, made smaller where so many cells of it would make a window
// larger than any (both sides by the same share, so the page keeps its shape).
CellSize GuessedCell(int columns, int rows) {
  int across = columns * kGuessedCell.width;
  int down = rows * kGuessedCell.height;
  int larger = std::max(across, down);
  if (larger <= kMaxWindowPixels) return kGuessedCell;
  return {Pixels(std::max(1, kGuessedCell.width * kMaxWindowPixels / larger)),
          Pixels(std::max(1, kGuessedCell.height * kMaxWindowPixels / larger))};
}

}  // namespace

TerminalAbilities ReadAbilities(const TerminalAnswers& answers, int columns, int rows,
                                TerminalSigns signs) {
  TerminalAbilities abilities;
  const std::vector<int>& attributes = answers.deviceAttributes;
  // The first is the device class; the features follow it.
  abilities.sixel = attributes.size() > 1 &&
                    std::find(attributes.begin() + 1, attributes.end(), 4) != attributes.end();
  bool consoleAnswer = !answers.complete || attributes == std::vector<int>{kLinuxConsoleClass};
  abilities.linuxConsole =
      signs.virtualTerminal || (signs.term == kLinuxConsoleTerm && consoleAnswer);
  TextArea area;
  for (const TerminalReply& reply : answers.replies)
    ReadReply(reply, columns, rows, abilities, area);
  if (abilities.cellWidth == 0 && PlausibleCells(columns, rows) &&
      PlausibleCell(area.width / columns, area.height / rows, columns, rows)) {
    abilities.cellWidth = Pixels(area.width / columns);
    abilities.cellHeight = Pixels(area.height / rows);
  }
  return abilities;
}

CellSize WorkOutCellSize(const TerminalAbilities& abilities, int columns, int rows,
                         int windowPixelWidth, int windowPixelHeight) {
  if (!PlausibleCells(columns, rows)) return kGuessedCell;
  if (PlausibleWindowPixels(windowPixelWidth, windowPixelHeight) &&
      PlausibleCell(windowPixelWidth / columns, windowPixelHeight / rows, columns, rows))
    return {Pixels(windowPixelWidth / columns), Pixels(windowPixelHeight / rows)};
  if (PlausibleCell(abilities.cellWidth, abilities.cellHeight, columns, rows))
    return {abilities.cellWidth, abilities.cellHeight};
  if (abilities.linuxConsole && columns == kTextModeColumns && rows == kTextModeRows)
    return kTextModeCell;
  return GuessedCell(columns, rows);
}

GraphicsProtocol ChooseProtocol(GraphicsChoice choice, const TerminalAbilities& abilities) {
  switch (choice) {
    case GraphicsChoice::kKitty:
      return GraphicsProtocol::kKitty;
    case GraphicsChoice::kSixel:
      return GraphicsProtocol::kSixel;
    case GraphicsChoice::kSymbols:
      return GraphicsProtocol::kSymbols;
    case GraphicsChoice::kBlocks:
      return GraphicsProtocol::kBlocks;
    case GraphicsChoice::kAuto:
      break;
  }
  if (abilities.kitty) return GraphicsProtocol::kKitty;
  if (abilities.sixel) return GraphicsProtocol::kSixel;
  if (abilities.linuxConsole) return GraphicsProtocol::kBlocks;
  return GraphicsProtocol::kSymbols;
}

}  // namespace frontend::graphics
