// libFuzzer target over what the terminal sends: the window's size, the
// answers to the start-up questions and the keys after them, through the
// key decoder and the readings of the answers, as the terminal frontend
// takes them (terminal_frontend.cpp: Start, AskTerminal, Collect, TypeKeys),
// with the clock in the input. Whatever comes:
//   - the page is never larger than a screen can be (size_limits.h): the
//     cell size, the sixel image and the cells of the symbol and block pages
//     within the limits, whatever the window and the answers say;
//   - a size that is read is a plausible one or none;
//   - the decoder hands out only the answers we ask for, none longer than
//     its limit, and its deadlines are never further than its waits;
//   - the keys reach a PC's BIOS buffer (15 keystrokes) as it empties, a
//     few held meanwhile, and the program reads real keystrokes only;
//   - once the input stops, the decoder is back at rest within its waits.
//
// An input is a header of 9 bytes, then the bytes the terminal sends:
//   header: the window's columns, rows, pixel width and pixel height as
//           TIOCGWINSZ tells them (16 bits each, low byte first), then flags:
//           bit 0 inside tmux, bit 1 a Linux VT, bit 2 TERM=linux;
//   bytes:  as they come, except that FFh n (n 1-255) lets n x 5 ms pass
//           on the clock with nothing sent, and FFh 00 is the byte FFh.
// Where the window gives no size, the first answers are those to the size
// question; then the start-up answers, until DA1's answer or their second
// on the clock; the rest are keys, and the program reads one every 20 ms.
// fuzz/corpus/terminal_input/ holds the real terminals' answers and keys
// (fuzz/make-seeds.sh writes them).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/terminal/graphics/capabilities.h"
#include "frontend/terminal/graphics/page_box.h"
#include "frontend/terminal/key_decoder.h"
#include "frontend/terminal/size_limits.h"
#include "frontend/terminal/terminal_questions.h"
#include "frontend/terminal/terminal_session.h"
#include "platform/frontend.h"
#include "platform/machine/bios_firmware.h"
#include "platform/machine/machine.h"

namespace {

using frontend::Answer;
using frontend::KeyDecoder;
using frontend::TerminalAnswers;
using frontend::TerminalReply;

constexpr std::size_t kHeaderBytes = 9;
constexpr uint8_t kClockByte = 0xFF;
constexpr uint64_t kClockStepMilliseconds = 5;
constexpr uint64_t kReadMilliseconds = 20;  // the view reads a key a frame
constexpr uint8_t kInsideTmux = 1, kVirtualTerminal = 2, kLinuxTerm = 4;

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "terminal_input_fuzzer: %s\n", what);
  std::abort();
}

// A PC whose frontend is this fuzzer: nothing waits.
class QuietFrontend : public pc::Frontend {
 public:
  void AwaitKey(pc::Machine&) override {}
  void PollKey(pc::Machine&) override {}
  void Delay(pc::Machine&, uint16_t) override {}
  void ToneOn(pc::Machine&, uint32_t) override {}
  void ToneOff(pc::Machine&) override {}
};

pc::Machine& Pc() {
  static QuietFrontend frontend;
  static pc::Machine machine([] {
    pc::MachineSetup setup;
    setup.frontend = &frontend;
    return setup;
  }());
  return machine;
}

// The terminal's bytes with the clock between them.
class Stream {
 public:
  Stream(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // The next byte sent, the clock moved on to when it came; false at the end.
  bool Next(uint8_t& byte) {
    if (held_) {
      held_ = false;
      byte = heldByte_;
      return true;
    }
    while (at_ < size_) {
      byte = data_[at_++];
      if (byte != kClockByte || at_ >= size_) return true;
      uint8_t steps = data_[at_++];
      if (steps == 0) return true;
      now_ += steps * kClockStepMilliseconds;
    }
    return false;
  }
  // The byte Next gave comes again, not read yet.
  void Unread(uint8_t byte) {
    held_ = true;
    heldByte_ = byte;
  }
  uint64_t now() const { return now_; }
  void Wait(uint64_t milliseconds) { now_ += milliseconds; }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
  uint64_t now_ = 1000;
  bool held_ = false;
  uint8_t heldByte_ = 0;
};

void CheckReply(const TerminalReply& reply) {
  Check(reply.answer != Answer::kNone, "a reply that answers nothing of ours was handed out");
  Check(reply.text.size() <= KeyDecoder::kMaxReplyText, "a reply longer than the decoder keeps");
}

void CheckDeadline(const KeyDecoder& decoder, uint64_t now, int loneEsc) {
  int deadline = decoder.MillisecondsToDeadline(now);
  int longest =
      loneEsc > KeyDecoder::kSequenceMilliseconds ? loneEsc : KeyDecoder::kSequenceMilliseconds;
  Check(deadline >= -1 && deadline <= longest, "a deadline beyond the decoder's waits");
}

// AskTerminal: the answers until DA1's, or until their time is up.
TerminalAnswers ReadAnswers(KeyDecoder& decoder, Stream& stream) {
  TerminalAnswers answers;
  decoder.SetLoneEscMilliseconds(frontend::kAnswerMilliseconds);
  uint64_t deadline = stream.now() + frontend::kAnswerMilliseconds;
  uint8_t byte = 0;
  while (!answers.complete && stream.Next(byte)) {
    if (stream.now() >= deadline) {
      stream.Unread(byte);  // read after the wait, with the keys
      break;
    }
    decoder.Feed(byte, stream.now());
    CheckDeadline(decoder, stream.now(), frontend::kAnswerMilliseconds);
    TerminalReply reply;
    while (decoder.TakeReply(reply)) {
      CheckReply(reply);
      frontend::TakeAnswer(reply, answers);
    }
  }
  decoder.SetLoneEscMilliseconds(KeyDecoder::kLoneEscMilliseconds);
  Check(answers.replies.size() <= frontend::kMaxAnswers, "more answers kept than the limit");
  return answers;
}

// What the page would be drawn at: never larger than a screen.
void CheckPage(const frontend::TerminalSize& size, const TerminalAnswers& answers, uint8_t flags) {
  using namespace frontend;
  graphics::TerminalSigns signs;
  signs.term = (flags & kLinuxTerm) ? "linux" : "xterm";
  signs.virtualTerminal = (flags & kVirtualTerminal) != 0;
  graphics::TerminalAbilities abilities =
      graphics::ReadAbilities(answers, size.columns, size.rows, signs);
  Check(abilities.cellWidth == 0 ||
            PlausibleCell(abilities.cellWidth, abilities.cellHeight, size.columns, size.rows),
        "a cell size beyond what a screen can be was read");
  Check(abilities.largestSixelWidth == 0 ||
            PlausibleWindowPixels(abilities.largestSixelWidth, abilities.largestSixelHeight),
        "a largest sixel beyond what a screen can be was read");
  for (GraphicsChoice choice : {GraphicsChoice::kAuto, GraphicsChoice::kSixel})
    graphics::ChooseProtocol(choice, abilities);
  graphics::CellSize cell = graphics::WorkOutCellSize(abilities, size.columns, size.rows,
                                                      size.pixelWidth, size.pixelHeight);
  Check(PlausibleCell(cell.width, cell.height, size.columns, size.rows),
        "a cell that makes a window larger than a screen");
  graphics::TerminalGeometry terminal = {static_cast<uint16_t>(size.columns),
                                         static_cast<uint16_t>(size.rows),
                                         cell.width,
                                         cell.height,
                                         abilities.largestSixelWidth,
                                         abilities.largestSixelHeight};
  graphics::SixelPlacement sixel = graphics::PlaceSixelPage(terminal);
  Check(sixel.ImageWidth() <= static_cast<uint32_t>(kMaxWindowPixels) &&
            sixel.ImageHeight() <= static_cast<uint32_t>(kMaxWindowPixels),
        "a sixel image larger than a screen");
  graphics::CellBox cells = graphics::PageCells(terminal);
  Check(cells.column + cells.columns <= size.columns && cells.row + cells.rows <= size.rows,
        "a page of cells outside the terminal");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t header[kHeaderBytes] = {};
  for (std::size_t i = 0; i < kHeaderBytes && i < size; ++i) header[i] = data[i];
  std::size_t skipped = size < kHeaderBytes ? size : kHeaderBytes;
  Stream stream(data + skipped, size - skipped);
  auto word = [&](std::size_t at) { return header[at] | header[at + 1] << 8; };
  frontend::TerminalSize told = {word(0), word(2), word(4), word(6)};
  uint8_t flags = header[8];

  // Start: the window's size, or the terminal's answer; then the start-up answers.
  KeyDecoder decoder;
  frontend::TerminalSize window = frontend::PlausibleSize(told);
  Check(window.columns == 0 || frontend::PlausibleCells(window.columns, window.rows),
        "a window size beyond what a screen can be was taken");
  if (window.columns == 0) {
    frontend::AnsweredSize answered =
        frontend::ReadAnsweredSize(ReadAnswers(decoder, stream), (flags & kInsideTmux) != 0);
    Check(answered.columns == 0 || frontend::PlausibleCells(answered.columns, answered.rows),
          "an answered size beyond what a screen can be was taken");
    window = {answered.columns, answered.rows, 0, 0};
  }
  TerminalAnswers answers = ReadAnswers(decoder, stream);
  if (window.columns != 0) CheckPage(window, answers, flags);

  // The keys, into the BIOS buffer as it empties; the program reads one a frame.
  pc::Machine& machine = Pc();
  while (machine.KeyWaiting()) machine.bios().ReadKeystroke();
  uint64_t nextRead = stream.now() + kReadMilliseconds;
  auto typeKeys = [&] {
    uint16_t key = 0;
    while (decoder.PeekKey(key) && machine.TypeKey(key)) decoder.TakeKey(key);
  };
  auto readKeys = [&](uint64_t now) {
    for (; nextRead <= now; nextRead += kReadMilliseconds) {
      if (!machine.KeyWaiting()) {
        nextRead = now + kReadMilliseconds;
        break;
      }
      Check(machine.bios().ReadKeystroke() != 0, "the program read a keystroke of 0");
      typeKeys();
    }
  };
  uint8_t byte = 0;
  while (stream.Next(byte)) {
    readKeys(stream.now());
    decoder.Feed(byte, stream.now());
    CheckDeadline(decoder, stream.now(), KeyDecoder::kLoneEscMilliseconds);
    typeKeys();
    TerminalReply reply;
    while (decoder.TakeReply(reply)) CheckReply(reply);
  }

  // Silence: every wait runs out, and the keys left are read.
  stream.Wait(KeyDecoder::kSequenceMilliseconds + frontend::kAnswerMilliseconds);
  decoder.Tick(stream.now());
  Check(decoder.MillisecondsToDeadline(stream.now()) == -1, "the decoder still waits in silence");
  typeKeys();
  for (int i = 0; i < 64 && machine.KeyWaiting(); ++i) {
    Check(machine.bios().ReadKeystroke() != 0, "the program read a keystroke of 0");
    typeKeys();
  }
  Check(!machine.KeyWaiting() && !decoder.HasKeys(), "keys beyond the buffer and the few held");
  return 0;
}
