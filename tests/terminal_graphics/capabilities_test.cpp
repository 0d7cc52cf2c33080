/*
 * Checks how a terminal's start-up replies become a cell size and a choice of graphics page. Raw
 * reply bytes go through a KeyDecoder, whose parsed replies are gathered into one TerminalAnswers;
 * ReadAbilities turns that, with the grid and the terminal's signs, into TerminalAbilities.
 * WorkOutCellSize and ChooseProtocol then work from those abilities, so the answers must be read
 * first. Most tests run a table of literal replies down this path, and the tests share no state
 * that changes.
 */
#include "frontend/terminal/graphics/capabilities.h"

#include <gtest/gtest.h>

#include "frontend/terminal/graphics/page_box.h"
#include "frontend/terminal/key_decoder.h"

namespace frontend::graphics {
namespace {

// One string may hold several replies, so the decoder is drained until it has no more, each reply
// adding to the same answers. A new decoder for each call keeps an unfinished sequence from
// leaking into the next case. An empty string gives answers with nothing taken, which stands for a
// silent terminal.
TerminalAnswers Answer(std::string_view bytes) {
  KeyDecoder decoder;
  decoder.Feed(bytes, 0);
  TerminalAnswers answers;
  TerminalReply reply;
  while (decoder.TakeReply(reply)) TakeAnswer(reply, answers);
  return answers;
}

struct TerminalReplies {
  const char* terminal;
  const char* replies;
  bool sixel;
  bool kitty;
  // Width comes first here, but the replies give the height first: 6;19;9t is a cell 9 wide and 19
  // high. Zero means no usable cell size is expected, as for 6;;9t, where the missing height
  // discards the width too.
  uint16_t cellWidth, cellHeight;
  // Rows that leave these out expect 0, no limit known. That covers a reply with an error status,
  // one about another item, a size of 0x0 and one of 65535x65535.
  uint16_t largestSixelWidth = 0, largestSixelHeight = 0;
};

// As the terminals answered the start-up questions on this machine.
const TerminalReplies kReplies[] = {
    {"xterm -ti vt340",
     "\x1b[4;665;900t\x1b[6;19;9t\x1b[?1;0;256S\x1bP>|XTerm(379)\x1b\\"
     "\x1b[?63;1;2;4;6;9;15;16;22;28c",
     true, false, 9, 19},
    {"xterm -ti vt340 with its largest sixel",
     "\x1b[4;665;900t\x1b[6;19;9t\x1b[?2;0;1000;1000S\x1b[?63;1;2;4;6;9;15;16;22;28c", true, false,
     9, 19, 1000, 1000},
    {"a failed XTSMGRAPHICS", "\x1b[?2;3;0S\x1b[?63;1;2;4c", true, false, 0, 0},
    {"an XTSMGRAPHICS of another item", "\x1b[?1;0;256S\x1b[?63;1;2;4c", true, false, 0, 0},
    {"an empty largest sixel", "\x1b[?2;0;0;0S\x1b[?63;1;2;4c", true, false, 0, 0},
    {"a largest sixel beyond any screen", "\x1b[?2;0;65535;65535S\x1b[?63;1;2;4c", true, false, 0,
     0},
    {"mlterm", "\x1b[4;475;800t\x1b[6;19;10t\x1b[?1;0;1024S\x1b[?63;1;2;3;4;7;29c", true, false, 10,
     19},
    {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?0u\x1b[?62;c", false, true, 0, 0},
    {"kitty refusing", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;c", false, false, 0, 0},
    {"tmux", "\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c", false, false, 0, 0},
    {"xterm vt420", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", false, false, 0, 0},
    {"DA1 of class 4", "\x1b[?4c", false, false, 0, 0},
    {"an empty size", "\x1b[6;;9t\x1b[?1;2c", false, false, 0, 0},
};

TEST(Capabilities, ReadsWhatEachTerminalAnswers) {
  for (const TerminalReplies& t : kReplies) {
    TerminalAbilities abilities = ReadAbilities(Answer(t.replies), 100, 35);
    // Sixel is feature 4 in the DA1 list, after the class number: ?63;1;2;4 has it, while the 4 in
    // ?4c is the class itself and must not count.
    EXPECT_EQ(abilities.sixel, t.sixel) << t.terminal;
    EXPECT_EQ(abilities.kitty, t.kitty) << t.terminal;
    EXPECT_EQ(abilities.cellWidth, t.cellWidth) << t.terminal;
    EXPECT_EQ(abilities.cellHeight, t.cellHeight) << t.terminal;
    EXPECT_EQ(abilities.largestSixelWidth, t.largestSixelWidth) << t.terminal;
    EXPECT_EQ(abilities.largestSixelHeight, t.largestSixelHeight) << t.terminal;
  }
}

TEST(Capabilities, AsksForGraphicsTheCellSizeAndTheLargestSixelButSendsNoApcInsideTmux) {
  // The graphics query is an APC string, opened by ESC and an underscore. With true, no APC at all
  // may be sent; the CSI questions below go out in both cases.
  EXPECT_NE(StartupQuestions(false).find("\x1b_Gi=31,"), std::string::npos);
  EXPECT_EQ(StartupQuestions(true).find("\x1b_"), std::string::npos);  // tmux, the Linux console
  for (bool tmux : {false, true}) {
    std::string questions = StartupQuestions(tmux);
    EXPECT_NE(questions.find("\x1b[16t"), std::string::npos);
    EXPECT_NE(questions.find("\x1b[14t"), std::string::npos);
    EXPECT_NE(questions.find("\x1b[?2;1;0S"), std::string::npos);
  }
}

TEST(Capabilities, CellSizeFromTheBestSource) {
  TerminalAbilities none;
  TerminalAbilities cell = ReadAbilities(Answer("\x1b[6;19;9t\x1b[4;665;900t\x1b[?1c"), 100, 35);
  TerminalAbilities area = ReadAbilities(Answer("\x1b[4;665;900t\x1b[?1c"), 100, 35);
  struct Case {
    // A reference, so the abilities above must outlive the table.
    const TerminalAbilities& abilities;
    int windowWidth, windowHeight;
    uint16_t width, height;
  } cases[] = {
      {cell, 904, 669, 9, 19},  // the window size first (xterm adds a border of 2 pixels)
      {cell, 0, 0, 9, 19},
      {area, 0, 0, 9, 19},
      {none, 0, 0, 9, 18},  // a guess
  };
  for (const Case& c : cases) {
    // With no window size, the area reply alone gives the cell by division: 900 / 100 is 9 and 665
    // / 35 is 19.
    CellSize size = WorkOutCellSize(c.abilities, 100, 35, c.windowWidth, c.windowHeight);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
  }
}

// A size beyond what a screen can be (size_limits.h) is no answer: the cell
// comes from the next source, as if it had never been said.
TEST(Capabilities, SizesBeyondAScreenAreNoAnswer) {
  // The rows sit on both sides of each limit. A cell may be 512 pixels but not 513, and the whole
  // grid 7680 wide: 80 columns of 96 just fit, 81 would need 7776. A window of 6000 over 10
  // columns is refused for its cell of 600, though the window itself is narrow enough.
  struct Case {
    const char* what;
    const char* replies;
    int columns, rows;
    // Zero means the tty gave no window size.
    int windowWidth, windowHeight;
    uint16_t width, height;
  } cases[] = {
      {"a cell of 65535 pixels", "\x1b[6;65535;65535t\x1b[?1c", 100, 35, 0, 0, 9, 18},
      {"then the text area", "\x1b[6;65535;65535t\x1b[4;665;900t\x1b[?1c", 100, 35, 0, 0, 9, 19},
      {"a cell of 513 pixels", "\x1b[6;513;9t\x1b[?1c", 10, 10, 0, 0, 9, 18},
      {"a cell of 512 pixels", "\x1b[6;512;9t\x1b[?1c", 10, 10, 0, 0, 9, 512},
      {"a cell too large for its cells", "\x1b[6;19;96t\x1b[?1c", 81, 25, 0, 0, 9, 18},
      {"one as large as they allow", "\x1b[6;19;96t\x1b[?1c", 80, 25, 0, 0, 96, 19},
      {"a text area of 65535 pixels", "\x1b[4;65535;65535t\x1b[?1c", 100, 35, 0, 0, 9, 18},
      {"a window of 65535 pixels", "\x1b[6;19;9t\x1b[?1c", 100, 35, 65535, 65535, 9, 19},
      {"a window of 7681 pixels", "\x1b[?1c", 100, 35, 7681, 665, 9, 18},
      {"a window of 7680 pixels", "\x1b[?1c", 100, 35, 7680, 665, 76, 19},
      {"a window with a cell of 600 pixels", "\x1b[?1c", 10, 10, 6000, 190, 9, 18},
      // So many cells of the guess would make too large a window: it shrinks.
      {"the most cells", "\x1b[?1c", 1920, 1280, 0, 0, 3, 6},
      {"more cells than a screen has", "\x1b[?1c", 1921, 1280, 0, 0, 9, 18},
  };
  for (const Case& c : cases) {
    // The same grid goes to both calls, because whether a cell size is believable depends on how
    // many cells there are.
    TerminalAbilities abilities = ReadAbilities(Answer(c.replies), c.columns, c.rows);
    // Division rounds down: 7680 / 100 gives 76. For 1920x1280 cells the 9x18 guess shrinks to
    // 3x6, which keeps its shape and makes 5760x7680 pixels; one column more and the guess is left
    // as it was.
    CellSize size = WorkOutCellSize(abilities, c.columns, c.rows, c.windowWidth, c.windowHeight);
    EXPECT_EQ(size.width, c.width) << c.what;
    EXPECT_EQ(size.height, c.height) << c.what;
  }
}

// The page each terminal gets: its answers, the tty (a Linux VT or not)
// and TERM. Blocks are for the Linux console alone: st and alacritty give
// its DA1 answer but are not a VT, nor TERM=linux.
TEST(Capabilities, EachTerminalGetsItsPage) {
  struct Case {
    const char* terminal;
    const char* replies;  // "" for none
    // TERM, then whether the tty is a Linux VT; rows without the second value stand for a tty that
    // is not one. TERM=linux is enough when the reply is ?6c or nothing, but not against ?1;2c.
    TerminalSigns signs;
    GraphicsProtocol protocol;
  } cases[] = {
      {"xterm -ti vt340", "\x1b[?63;1;2;4;6;9;15;16;22;28c", {"xterm"}, GraphicsProtocol::kSixel},
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;c", {"xterm-kitty"}, GraphicsProtocol::kKitty},
      {"konsole", "\x1b_Gi=31;OK\x1b\\\x1b[?62;1;4c", {"xterm-256color"}, GraphicsProtocol::kKitty},
      {"foot", "\x1b[?62;4;22c", {"foot"}, GraphicsProtocol::kSixel},
      {"the Linux console", "\x1b[?6c", {"linux", true}, GraphicsProtocol::kBlocks},
      {"the Linux console, TERM lost", "\x1b[?6c", {"xterm", true}, GraphicsProtocol::kBlocks},
      {"the Linux console over ssh", "\x1b[?6c", {"linux"}, GraphicsProtocol::kBlocks},
      {"a silent Linux console", "", {"linux"}, GraphicsProtocol::kBlocks},
      {"st", "\x1b[?6c", {"st-256color"}, GraphicsProtocol::kSymbols},
      {"alacritty", "\x1b[?6c", {"alacritty"}, GraphicsProtocol::kSymbols},
      {"a silent terminal", "", {"xterm"}, GraphicsProtocol::kSymbols},
      {"TERM=linux over a terminal that answers",
       "\x1b[?1;2c",
       {"linux"},
       GraphicsProtocol::kSymbols},
      {"xterm vt420 (6 among its features)",
       "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c",
       {"xterm"},
       GraphicsProtocol::kSymbols},
      {"VTE", "\x1b[?65;1;9c", {"xterm-256color"}, GraphicsProtocol::kSymbols},
      {"zutty", "\x1b[?64;1;9;15;21;22c", {"xterm-256color"}, GraphicsProtocol::kSymbols},
      {"tmux", "\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c", {"tmux-256color"}, GraphicsProtocol::kSymbols},
  };
  for (const Case& c : cases) {
    TerminalAbilities abilities = ReadAbilities(Answer(c.replies), 80, 25, c.signs);
    EXPECT_EQ(ChooseProtocol(GraphicsChoice::kAuto, abilities), c.protocol) << c.terminal;
    // The flag must be set in just the rows that expect blocks, so blocks cannot be reached for
    // some other reason.
    EXPECT_EQ(abilities.linuxConsole, c.protocol == GraphicsProtocol::kBlocks) << c.terminal;
    // Asking for blocks by name works on any of these terminals, console or not.
    EXPECT_EQ(ChooseProtocol(GraphicsChoice::kBlocks, abilities), GraphicsProtocol::kBlocks)
        << c.terminal;
  }
}

// The Linux console gives no pixel size. In the VGA text mode's 80x25 the
// screen is the monitor's 4:3, so the page fills the 80 columns; a
// framebuffer console that gives its window's pixels keeps them.
TEST(Capabilities, TheConsolesTextModeCellFillsTheScreen) {
  TerminalAbilities console = ReadAbilities(Answer("\x1b[?6c"), 80, 25, {"linux", true});
  CellSize textMode = WorkOutCellSize(console, 80, 25, 0, 0);
  // Multiplied crosswise to avoid fractions: 4/80 to 3/25 is 5 to 12, so any cell of that shape
  // passes, whatever its size.
  EXPECT_EQ(textMode.width * 12, textMode.height * 5) << "4/80 by 3/25 of a 4:3 screen";
  CellBox cells = PageCells({80, 25, textMode.width, textMode.height});
  EXPECT_EQ(cells.column, 0);
  EXPECT_EQ(cells.columns, 80);
  EXPECT_EQ(cells.rows, 25);

  // Pixels from the window win over the text mode's shape: 640 / 80 is 8 and 400 / 25 is 16.
  CellSize framebuffer = WorkOutCellSize(console, 80, 25, 640, 400);
  EXPECT_EQ(framebuffer.width, 8);
  EXPECT_EQ(framebuffer.height, 16);
  CellSize larger = WorkOutCellSize(console, 128, 48, 0, 0);  // not the text mode: the guess
  EXPECT_EQ(larger.width, 9);
  EXPECT_EQ(larger.height, 18);
  // The same reply and grid as the console, but without its signs. A width of 9 can't belong to a
  // 5 to 12 cell of whole pixels, so it shows the ordinary guess was used.
  TerminalAbilities st = ReadAbilities(Answer("\x1b[?6c"), 80, 25, {"st-256color"});
  EXPECT_EQ(WorkOutCellSize(st, 80, 25, 0, 0).width, 9);
}

// With kAuto kitty comes before sixel, and symbols are what is left when neither is there. A named
// choice is taken as it stands, even where the abilities lack it, as with kSixel on a terminal
// that reported nothing.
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
}

}  // namespace
}  // namespace frontend::graphics
