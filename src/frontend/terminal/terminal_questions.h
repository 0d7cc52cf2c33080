#pragma once

// The questions put to the terminal at start-up, sent together and ending
// with DA1 (`CSI c`): every terminal answers DA1, and it answers in order, so
// DA1's answer says that all answers are in. The answers are kept whole for
// whoever asked (the graphics page reads its own from `replies`).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/terminal/key_decoder.h"

namespace frontend {

struct TerminalQuestion {
  std::string_view text;
  // An APC query: tmux shows it as the pane's title, and a Linux console
  // that does not know APC would print its text.
  bool apc;
};

// DA1 is not among them: it always goes last.
inline constexpr TerminalQuestion kStartupQuestions[] = {
    {"\x1b[?u", false},  // kitty's keyboard flags, answered CSI ? flags u
    // The graphics page's questions (graphics/capabilities.h reads the answers):
    {"\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\", true},  // kitty graphics: APC Gi=31;OK ST
    {"\x1b[16t", false},  // the cell size in pixels: CSI 6;height;width t
    {"\x1b[14t", false},  // the text area in pixels: CSI 4;height;width t
    // XTSMGRAPHICS, the largest sixel image: CSI ? 2;0;width;height S
    {"\x1b[?2;1;0S", false},
};

struct TerminalAnswers {
  bool complete = false;               // DA1's answer came
  std::vector<int> deviceAttributes;   // DA1's parameters: 4 is sixel
  bool kittyKeyboard = false;          // the keyboard flags were answered
  std::vector<TerminalReply> replies;  // every answer, in order
};

inline constexpr int kAnswerMilliseconds = 1000;

// The questions in one text, DA1 last; no APC query where `withoutApc`.
std::string StartupQuestions(bool withoutApc);

// Asked only of a terminal whose window gives no size (TIOCGWINSZ 0x0, a
// serial line): the text area in cells, answered CSI 8;rows;columns t.
std::string SizeQuestions();
// The size answered, 0x0 when it was not, or beyond what a screen can be
// (size_limits.h). tmux 3.3a answers with the columns first.
struct AnsweredSize {
  int columns = 0;
  int rows = 0;
};
AnsweredSize ReadAnsweredSize(const TerminalAnswers& answers, bool insideTmux);

// A terminal asked a few questions answers each once; one that answers on and
// on until DA1 (each answer up to KeyDecoder::kMaxReplyText) has only its
// first kMaxAnswers kept, so that what it sends within kAnswerMilliseconds
// costs no memory beyond them.
inline constexpr std::size_t kMaxAnswers = KeyDecoder::kMaxReplies;

// Takes one answer into the answers: DA1's completes them.
void TakeAnswer(const TerminalReply& reply, TerminalAnswers& answers);

// Sends the questions on the terminal and reads until DA1's answer, at most
// `milliseconds`. Keys typed meanwhile stay in the decoder.
TerminalAnswers AskTerminal(KeyDecoder& decoder, std::string_view questions,
                            int milliseconds = kAnswerMilliseconds);

}  // namespace frontend
