#include "frontend/terminal/graphics/capabilities.h"

#include <cstddef>

namespace pc::graphics {

namespace {

constexpr std::string_view kKittyQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view kCellSizeQuery = "\x1b[16t";
constexpr std::string_view kAreaSizeQuery = "\x1b[14t";
constexpr CellSize kGuessedCell = {9, 18};

// The numeric parameters of a control sequence, "63;1;2;4" and the like.
struct Parameters {
  static constexpr int kMax = 16;
  uint32_t values[kMax] = {};
  int count = 0;
};

Parameters ReadParameters(std::string_view text) {
  Parameters parameters;
  uint32_t value = 0;
  bool any = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + static_cast<uint32_t>(c - '0');
      if (value > 0xFFFFFF) value = 0xFFFFFF;
      any = true;
    } else if (c == ';') {
      if (parameters.count < Parameters::kMax) parameters.values[parameters.count++] = value;
      value = 0;
      any = false;
    }
  }
  if ((any || parameters.count > 0) && parameters.count < Parameters::kMax)
    parameters.values[parameters.count++] = value;
  return parameters;
}

uint16_t Clamp16(uint32_t value) { return value > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(value); }

// A CSI reply: its parameter text (private marker included) and final byte.
void ReadCsiReply(std::string_view body, char final, TerminalAbilities& abilities) {
  if (final == 'c' && !body.empty() && body[0] == '?') {
    Parameters p = ReadParameters(body.substr(1));
    for (int i = 1; i < p.count; ++i)  // the first is the device class
      if (p.values[i] == 4) abilities.sixel = true;
    return;
  }
  if (final != 't' || body.empty() || body[0] < '0' || body[0] > '9') return;
  Parameters p = ReadParameters(body);
  if (p.count != 3) return;
  if (p.values[0] == 6 && p.values[1] != 0 && p.values[2] != 0) {
    abilities.cellHeight = Clamp16(p.values[1]);
    abilities.cellWidth = Clamp16(p.values[2]);
  } else if (p.values[0] == 4) {
    abilities.areaHeight = Clamp16(p.values[1]);
    abilities.areaWidth = Clamp16(p.values[2]);
  }
}

void ReadApcReply(std::string_view body, TerminalAbilities& abilities) {
  // "Gi=31;OK" answers the kitty graphics query; an error text says no.
  if (body.substr(0, 6) == "Gi=31;" && body.substr(6, 2) == "OK") abilities.kitty = true;
}

}  // namespace

bool ParseGraphicsChoice(std::string_view name, GraphicsChoice& choice) {
  struct Named {
    std::string_view name;
    GraphicsChoice choice;
  };
  static constexpr Named kChoices[] = {{"auto", GraphicsChoice::kAuto},
                                       {"kitty", GraphicsChoice::kKitty},
                                       {"sixel", GraphicsChoice::kSixel},
                                       {"symbols", GraphicsChoice::kSymbols}};
  for (const Named& named : kChoices)
    if (named.name == name) {
      choice = named.choice;
      return true;
    }
  return false;
}

std::string GraphicsQueries(bool insideTmux) {
  std::string queries;
  if (!insideTmux) queries += kKittyQuery;
  queries += kCellSizeQuery;
  queries += kAreaSizeQuery;
  return queries;
}

void ReadGraphicsReplies(std::string_view replies, TerminalAbilities& abilities) {
  std::size_t at = 0;
  while ((at = replies.find('\x1b', at)) != std::string_view::npos) {
    if (at + 1 >= replies.size()) return;
    char kind = replies[at + 1];
    std::size_t body = at + 2;
    if (kind == '[') {
      std::size_t end = body;
      while (end < replies.size() && (replies[end] < 0x40 || replies[end] > 0x7E)) ++end;
      if (end >= replies.size()) return;
      ReadCsiReply(replies.substr(body, end - body), replies[end], abilities);
      at = end + 1;
    } else if (kind == '_' || kind == 'P') {
      std::size_t end = replies.find("\x1b\\", body);
      if (end == std::string_view::npos) return;
      if (kind == '_') ReadApcReply(replies.substr(body, end - body), abilities);
      at = end + 2;
    } else {
      at = body;
    }
  }
}

CellSize WorkOutCellSize(const TerminalAbilities& abilities, uint16_t columns, uint16_t rows,
                         uint16_t windowPixelWidth, uint16_t windowPixelHeight) {
  if (columns == 0 || rows == 0) return kGuessedCell;
  if (windowPixelWidth >= columns && windowPixelHeight >= rows)
    return {static_cast<uint16_t>(windowPixelWidth / columns),
            static_cast<uint16_t>(windowPixelHeight / rows)};
  if (abilities.cellWidth != 0 && abilities.cellHeight != 0)
    return {abilities.cellWidth, abilities.cellHeight};
  if (abilities.areaWidth >= columns && abilities.areaHeight >= rows)
    return {static_cast<uint16_t>(abilities.areaWidth / columns),
            static_cast<uint16_t>(abilities.areaHeight / rows)};
  return kGuessedCell;
}

GraphicsProtocol ChooseProtocol(GraphicsChoice choice, const TerminalAbilities& abilities) {
  switch (choice) {
    case GraphicsChoice::kKitty:
      return GraphicsProtocol::kKitty;
    case GraphicsChoice::kSixel:
      return GraphicsProtocol::kSixel;
    case GraphicsChoice::kSymbols:
      return GraphicsProtocol::kSymbols;
    case GraphicsChoice::kAuto:
      break;
  }
  if (abilities.kitty) return GraphicsProtocol::kKitty;
  if (abilities.sixel) return GraphicsProtocol::kSixel;
  return GraphicsProtocol::kSymbols;
}

}  // namespace pc::graphics
