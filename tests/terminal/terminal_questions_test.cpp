/*
 * Checks what is asked of a terminal at startup and how its answers are read. Raw reply bytes pass
 * through a KeyDecoder, which turns them into TerminalReply values, and TakeAnswer folds these one
 * by one into a TerminalAnswers. The reply to device attributes (DA1) sets complete, so both
 * question strings must end with that query and the order of the replies matters.
 */
#include "frontend/terminal/terminal_questions.h"

#include <gtest/gtest.h>

namespace frontend {
namespace {

TerminalAnswers Answer(std::string_view bytes) {
  KeyDecoder decoder;
  decoder.Feed(bytes, 0);
  TerminalAnswers answers;
  TerminalReply reply;
  while (decoder.TakeReply(reply)) TakeAnswer(reply, answers);
  return answers;
}

TEST(TerminalQuestions, DeviceAttributesGoLast) {
  for (bool tmux : {false, true}) {
    std::string questions = StartupQuestions(tmux);
    EXPECT_NE(questions.find("\x1b[?u"), std::string::npos);
    EXPECT_EQ(questions.substr(questions.size() - 3), "\x1b[c");
    // ESC _ opens an APC string, so its absence shows that no such query is sent under tmux.
    if (tmux) {
      EXPECT_EQ(questions.find("\x1b_"), std::string::npos) << "no APC query inside tmux";
    }
  }
}

TEST(TerminalQuestions, KittyAnswersItsKeyboardFlags) {
  TerminalAnswers answers = Answer("\x1b[?0u\x1b[?62;c");
  EXPECT_TRUE(answers.complete);
  EXPECT_TRUE(answers.kittyKeyboard);
  // The empty parameter after the semicolon reads as -1, which keeps it distinct from an explicit
  // 0.
  EXPECT_EQ(answers.deviceAttributes, (std::vector<int>{62, -1}));
  EXPECT_EQ(answers.replies.size(), 2u);
}

TEST(TerminalQuestions, TmuxAndXtermDoNot) {
  TerminalAnswers tmux = Answer("\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c");
  EXPECT_TRUE(tmux.complete);
  EXPECT_FALSE(tmux.kittyKeyboard);
  TerminalAnswers xterm = Answer("\x1b[4;665;900t\x1b[?63;1;2;4;6;9;15;16;22;28c");
  EXPECT_FALSE(xterm.kittyKeyboard);
  EXPECT_EQ(xterm.deviceAttributes, (std::vector<int>{63, 1, 2, 4, 6, 9, 15, 16, 22, 28}));
}

// CSI 18 t is answered CSI 8;rows;columns t; tmux 3.3a gives the columns first.
TEST(TerminalQuestions, TheAnsweredSize) {
  // The expected size is written columns first, though the standard reply has rows first: 8;25;80
  // gives 80 by 25. A size of 0 by 0 means no usable answer. At 1280 rows, 1920 columns (2,457,600
  // cells) are accepted and 1921 (2,458,880 cells) refused.
  struct Case {
    const char* answers;
    bool insideTmux;
    int columns, rows;
  } cases[] = {
      {"\x1b[8;25;80t\x1b[?1;2c", false, 80, 25},
      {"\x1b[8;80;25t\x1b[?1;2c", true, 80, 25},
      {"\x1b[8;0;0t\x1b[?1;2c", false, 0, 0},
      {"\x1b[8;65535;65535t\x1b[?1;2c", false, 0, 0},  // more cells than a screen has
      {"\x1b[8;1280;1921t\x1b[?1;2c", false, 0, 0},
      {"\x1b[8;1280;1920t\x1b[?1;2c", false, 1920, 1280},
      {"\x1b[4;665;900t\x1b[?1;2c", false, 0, 0},  // pixels, not cells
      {"\x1b[?1;2c", false, 0, 0},
  };
  for (const Case& c : cases) {
    AnsweredSize size = ReadAnsweredSize(Answer(c.answers), c.insideTmux);
    // The + 1 skips the leading ESC, so a failure message does not begin with a live escape
    // sequence.
    EXPECT_EQ(size.columns, c.columns) << c.answers + 1;
    EXPECT_EQ(size.rows, c.rows) << c.answers + 1;
  }
  EXPECT_EQ(SizeQuestions(), "\x1b[18t\x1b[c");
}

TEST(TerminalQuestions, AnswersAfterDeviceAttributesAreNotTaken) {
  TerminalAnswers answers = Answer("\x1b[?1;2c\x1b[?0u");
  EXPECT_TRUE(answers.complete);
  EXPECT_FALSE(answers.kittyKeyboard);
}

// A terminal that answers on and on before DA1 (here with answers of the
// longest parameters the decoder keeps) has only the first few kept, and DA1
// still ends the answers.
TEST(TerminalQuestions, AFloodOfAnswersKeepsTheFirstFew) {
  std::string flood;
  for (int i = 0; i < 1000; ++i)
    flood += "\x1b[?" + std::string(KeyDecoder::kMaxReplyText, ';') + "u";
  KeyDecoder decoder;
  TerminalAnswers answers;
  TerminalReply reply;
  for (std::string_view bytes : {std::string_view(flood), std::string_view("\x1b[?62;c")}) {
    for (char byte : bytes) {
      // Draining after each byte keeps replies from piling up in the decoder, so the limit tested
      // is the one on kept answers.
      decoder.Feed(static_cast<uint8_t>(byte), 0);
      while (decoder.TakeReply(reply)) TakeAnswer(reply, answers);
    }
  }
  EXPECT_TRUE(answers.complete);
  EXPECT_TRUE(answers.kittyKeyboard);
  EXPECT_EQ(answers.deviceAttributes, (std::vector<int>{62, -1}));
  EXPECT_EQ(answers.replies.size(), kMaxAnswers);
}

}  // namespace
}  // namespace frontend
