#include "frontend/terminal/terminal_questions.h"

#include <poll.h>

#include "frontend/terminal/monotonic_clock.h"
#include "frontend/terminal/terminal_session.h"

namespace pc {

namespace {

constexpr std::string_view kPrimaryDeviceAttributes = "\x1b[c";

bool IsCsi(const TerminalReply& reply, char marker, char final) {
  return reply.kind == TerminalReply::Kind::kCsi && reply.marker == marker &&
         reply.final == final && reply.intermediate == 0;
}

}  // namespace

std::string StartupQuestions(bool insideTmux) {
  std::string questions;
  for (const TerminalQuestion& question : kStartupQuestions)
    if (!(insideTmux && question.outsideTmuxOnly)) questions += question.text;
  questions += kPrimaryDeviceAttributes;
  return questions;
}

void TakeAnswer(const TerminalReply& reply, TerminalAnswers& answers) {
  if (answers.complete) return;
  answers.replies.push_back(reply);
  if (IsCsi(reply, '?', 'u')) answers.kittyKeyboard = true;
  if (IsCsi(reply, '?', 'c')) {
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
    if (now >= deadline) break;
    pollfd input = {TerminalInput(), POLLIN, 0};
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

}  // namespace pc
