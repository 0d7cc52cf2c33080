#include "frontend/terminal/graphics/capabilities.h"

#include <gtest/gtest.h>

namespace pc::graphics {
namespace {

struct TerminalReplies {
  const char* terminal;
  const char* replies;
  bool sixel;
  bool kitty;
  uint16_t cellWidth, cellHeight;
};

// As the terminals answered the start-up queries on this machine.
const TerminalReplies kReplies[] = {
    {"xterm -ti vt340",
     "\x1b[4;665;900t\x1b[6;19;9t\x1b[?1;0;256S\x1bP>|XTerm(379)\x1b\\"
     "\x1b[?63;1;2;4;6;9;15;16;22;28c",
     true, false, 9, 19},
    {"mlterm", "\x1b[4;475;800t\x1b[6;19;10t\x1b[?1;0;1024S\x1b[?63;1;2;3;4;7;29c", true, false, 10,
     19},
    {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?0u\x1b[?62;c", false, true, 0, 0},
    {"kitty refusing", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;c", false, false, 0, 0},
    {"tmux", "\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c", false, false, 0, 0},
    {"xterm vt420", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", false, false, 0, 0},
    {"a cut reply", "\x1b[6;19", false, false, 0, 0},
    {"DA1 class 4 alone", "\x1b[?4c", false, false, 0, 0},
};

TEST(Capabilities, ReadsWhatEachTerminalAnswers) {
  for (const TerminalReplies& t : kReplies) {
    TerminalAbilities abilities;
    ReadGraphicsReplies(t.replies, abilities);
    EXPECT_EQ(abilities.sixel, t.sixel) << t.terminal;
    EXPECT_EQ(abilities.kitty, t.kitty) << t.terminal;
    EXPECT_EQ(abilities.cellWidth, t.cellWidth) << t.terminal;
    EXPECT_EQ(abilities.cellHeight, t.cellHeight) << t.terminal;
  }
}

TEST(Capabilities, SendsNoApcInsideTmux) {
  EXPECT_EQ(GraphicsQueries(true).find("\x1b_"), std::string::npos);
  EXPECT_NE(GraphicsQueries(false).find("\x1b_Gi=31,"), std::string::npos);
  for (bool tmux : {false, true}) {
    std::string queries = GraphicsQueries(tmux);
    EXPECT_NE(queries.find("\x1b[16t"), std::string::npos);
    EXPECT_NE(queries.find("\x1b[14t"), std::string::npos);
    EXPECT_EQ(queries.find("\x1b[c"), std::string::npos) << "DA1 ends the whole query step";
  }
}

TEST(Capabilities, CellSizeFromTheBestSource) {
  TerminalAbilities none;
  TerminalAbilities cell;
  ReadGraphicsReplies("\x1b[6;19;9t\x1b[4;665;900t", cell);
  TerminalAbilities area;
  ReadGraphicsReplies("\x1b[4;665;900t", area);
  // The window size first (xterm adds a border of 2 pixels on each side).
  CellSize fromWindow = WorkOutCellSize(cell, 100, 35, 904, 669);
  EXPECT_EQ(fromWindow.width, 9);
  EXPECT_EQ(fromWindow.height, 19);
  CellSize fromCell = WorkOutCellSize(cell, 100, 35, 0, 0);
  EXPECT_EQ(fromCell.width, 9);
  EXPECT_EQ(fromCell.height, 19);
  CellSize fromArea = WorkOutCellSize(area, 100, 35, 0, 0);
  EXPECT_EQ(fromArea.width, 9);
  EXPECT_EQ(fromArea.height, 19);
  CellSize guessed = WorkOutCellSize(none, 80, 25, 0, 0);
  EXPECT_EQ(guessed.width, 9);
  EXPECT_EQ(guessed.height, 18);
}

TEST(Capabilities, TheChoiceOverridesWhatTheTerminalSays) {
  TerminalAbilities both;
  both.sixel = both.kitty = true;
  TerminalAbilities sixel;
  sixel.sixel = true;
  TerminalAbilities none;
  EXPECT_EQ(ChooseProtocol(GraphicsChoice::kAuto, both), GraphicsProtocol::kKitty);
  EXPECT_EQ(ChooseProtocol(GraphicsChoice::kAuto, sixel), GraphicsProtocol::kSixel);
  EXPECT_EQ(ChooseProtocol(GraphicsChoice::kAuto, none), GraphicsProtocol::kSymbols);
  EXPECT_EQ(ChooseProtocol(GraphicsChoice::kSymbols, both), GraphicsProtocol::kSymbols);
  EXPECT_EQ(ChooseProtocol(GraphicsChoice::kSixel, none), GraphicsProtocol::kSixel);
  EXPECT_EQ(ChooseProtocol(GraphicsChoice::kKitty, sixel), GraphicsProtocol::kKitty);

  GraphicsChoice choice = GraphicsChoice::kAuto;
  EXPECT_TRUE(ParseGraphicsChoice("sixel", choice));
  EXPECT_EQ(choice, GraphicsChoice::kSixel);
  EXPECT_FALSE(ParseGraphicsChoice("Sixel", choice));
  EXPECT_FALSE(ParseGraphicsChoice("", choice));
  EXPECT_EQ(choice, GraphicsChoice::kSixel);
}

}  // namespace
}  // namespace pc::graphics
