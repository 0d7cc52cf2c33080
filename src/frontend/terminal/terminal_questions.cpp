/*
 * Puts questions to the terminal in one write and gathers the replies that the key decoder
 * separates from typed keys. Each text built here ends with the device attributes query, whose
 * reply marks the answers complete and ends the wait early. Otherwise the wait ends at the
 * deadline or when input ends, and the answers gathered so far are returned with `complete` false.
 */
#include "frontend/terminal/terminal_questions.h"

#include <poll.h>

#include <utility>

#include "frontend/terminal/monotonic_clock.h"
#include "frontend/terminal/size_limits.h"
#include "frontend/terminal/terminal_session.h"

namespace frontend {

namespace {

constexpr std::string_view kPrimaryDeviceAttributes = "\x1b[c";
constexpr std::string_view kTextAreaInCells = "\x1b[18t";

}  // namespace

std::string StartupQuestions(bool withoutApc) {
  std::string questions;
  for (const TerminalQuestion& question : kStartupQuestions)
    if (!(withoutApc && question.apc)) questions += question.text;
  questions += kPrimaryDeviceAttributes;
  return questions;
}

std::string SizeQuestions() {
  std::string questions(kTextAreaInCells);
  questions += kPrimaryDeviceAttributes;
  return questions;
}

AnsweredSize ReadAnsweredSize(const TerminalAnswers& answers, bool insideTmux) {
  for (const TerminalReply& reply : answers.replies) {
    // CSI 8;24;80 t arrives as parameters 8, 24, 80 and gives 80 columns by 24 rows.
    if (reply.answer != Answer::kTextAreaCells || reply.parameters.size() != 3) continue;
    AnsweredSize size = {reply.parameters[2], reply.parameters[1]};
    // Inside tmux 8;80;24 was first read as 24 columns by 80 rows; the swap makes it 80 by 24.
    if (insideTmux) std::swap(size.columns, size.rows);
    if (PlausibleCells(size.columns, size.rows)) return size;
  }
  return {};
}

void TakeAnswer(const TerminalReply& reply, TerminalAnswers& answers) {
  if (answers.complete) return;
  // The limit stops only the storing: a device attributes reply past it still completes the
  // answers.
  if (answers.replies.size() < kMaxAnswers) answers.replies.push_back(reply);
  if (reply.answer == Answer::kKittyKeyboard) answers.kittyKeyboard = true;
  if (reply.answer == Answer::kDeviceAttributes) {
    answers.deviceAttributes = reply.parameters;
    answers.complete = true;
  }
}

TerminalAnswers AskTerminal(KeyDecoder& decoder, std::string_view questions, int milliseconds) {
  TerminalAnswers answers;
  // An answer split in the middle must not turn its ESC into the Esc key.
  decoder.SetLoneEscMilliseconds(milliseconds);
  WriteTerminal(questions);
  uint64_t deadline = MonotonicMilliseconds() + static_cast<uint64_t>(milliseconds);
  while (!answers.complete) {
    uint64_t now = MonotonicMilliseconds();
    // Checked before the subtraction below, which is unsigned and would wrap once the deadline had
    // passed.
    if (now >= deadline) break;
    pollfd input = {TerminalInput(), POLLIN, 0};
    // A timeout or an interrupting signal goes round again, with the time left worked out anew.
    if (poll(&input, 1, static_cast<int>(deadline - now)) <= 0) continue;
    char bytes[512];
    bool ended = false;
    std::size_t count = ReadTerminal(bytes, sizeof bytes, ended);
    if (ended) break;
    decoder.Feed(std::string_view(bytes, count), MonotonicMilliseconds());
    TerminalReply reply;
    while (decoder.TakeReply(reply)) TakeAnswer(reply, answers);
  }
  decoder.SetLoneEscMilliseconds(KeyDecoder::kLoneEscMilliseconds);
  return answers;
}

}  // namespace frontend
