#include "frontend/terminal/terminal_frontend.h"

#include <poll.h>

#include <cstdlib>

#include "frontend/terminal/monotonic_clock.h"
#include "frontend/terminal/size_notice.h"
#include "frontend/terminal/terminal_session.h"
#include "frontend/terminal/wake_pipe.h"
#include "platform/machine/machine.h"

namespace frontend {

namespace {

constexpr std::string_view kBlankScreen = "\x1b[?25l\x1b[0m\x1b[2J";
// How long the way out waits for a terminal to take the last frame, and then
// for the answers still to come, which would otherwise reach the shell.
constexpr int kLastFrameMilliseconds = 2000;
constexpr int kLastAnswerMilliseconds = 1000;

}  // namespace

TerminalFrontend::TerminalFrontend(TerminalOptions options) : options_(options) {}

TerminalFrontend::~TerminalFrontend() { Stop(); }

// A terminal that cannot show the screen is told so before anything is
// drawn on it: nothing but the size question is ever written to it.
bool TerminalFrontend::Start(std::string& error) {
  if (started_) return true;
  const char* termVariable = std::getenv("TERM");
  std::string_view term = termVariable ? termVariable : "";
  if (term == "dumb") {
    error = "TERM=dumb: this terminal cannot place the cursor; run vedigra in a full terminal";
    return false;
  }
  if (!OpenTerminal(options_.input, options_.output, error)) return false;
  started_ = true;
  bool insideTmux = std::getenv("TMUX") != nullptr;
  TerminalSize size = QueryTerminalSize();
  if (size.columns == 0 || size.rows == 0) {
    answeredSize_ = ReadAnsweredSize(AskTerminal(decoder_, SizeQuestions()), insideTmux);
    // A terminal may start the program before it sizes the window
    // (qterminal does, some milliseconds later): by now it may have.
    TerminalSize later = QueryTerminalSize();
    if (answeredSize_.columns == 0 && (later.columns == 0 || later.rows == 0)) {
      Stop();
      error =
          "the terminal tells no size (its window is 0x0 and the size question went "
          "unanswered); give it one, e.g. stty rows 25 cols 80";
      return false;
    }
  }
  EnterFullScreen();
  MeasureTerminal();
  graphics::TerminalSigns signs = {term, options_.isVirtualTerminal(options_.output)};
  uint64_t asked = MonotonicMicroseconds();
  answers_ = AskTerminal(decoder_,
                         StartupQuestions(insideTmux || term == "linux" || signs.virtualTerminal));
  uint64_t answeredIn = MonotonicMicroseconds() - asked;
  if (answers_.kittyKeyboard) PushKittyKeyboard();
  abilities_ = graphics::ReadAbilities(answers_, size_.columns, size_.rows, signs);
  // A terminal that answered DA1 is asked it after frames from now on; its
  // answer came in the link's round trip.
  output_.Start(answers_.complete, answeredIn);
  ConfigureGraphics();
  return true;
}

void TerminalFrontend::Stop() {
  if (!started_) return;
  started_ = false;
  // The last frame goes out whole unless it may be cut short; then no
  // image is left behind in the terminal.
  output_.StopAsking();
  if (!output_.Cut()) output_.Finish(kLastFrameMilliseconds);
  out_.clear();
  graphics_.Leave(out_);
  output_.Send(out_);
  output_.Finish(kLastFrameMilliseconds);
  AwaitLastAnswers();
  CloseTerminal();
}

// Keys typed meanwhile are dropped: the program has ended.
void TerminalFrontend::AwaitLastAnswers() {
  uint64_t deadline = MonotonicMilliseconds() + kLastAnswerMilliseconds;
  while (output_.pacer().QuestionsWaiting() > 0 && !inputEnded_ && TerminalOpen()) {
    uint64_t now = MonotonicMilliseconds();
    if (now >= deadline) break;
    pollfd input = {TerminalInput(), POLLIN, 0};
    if (poll(&input, 1, static_cast<int>(deadline - now)) <= 0) continue;
    char bytes[1024];
    std::size_t read = ReadTerminal(bytes, sizeof bytes, inputEnded_);
    decoder_.Feed(std::string_view(bytes, read), MonotonicMilliseconds());
    for (TerminalReply reply; decoder_.TakeReply(reply);)
      if (reply.answer == Answer::kDeviceAttributes) output_.Answered();
  }
}

void TerminalFrontend::MeasureTerminal() {
  TerminalSize size = QueryTerminalSize();
  if (size.columns == 0 || size.rows == 0) {
    // The window does not say (or says what no screen can be): the size in
    // use stays, or at the start the terminal's answer.
    if (size_.columns != 0) {
      size = size_;
    } else {
      size.columns = answeredSize_.columns;
      size.rows = answeredSize_.rows;
    }
  }
  size_ = size;
  area_ = PlaceScreen(size.columns, size.rows);
  text_.Forget();
  shownKnown_ = false;
  noticeShown_ = false;
  ConfigureGraphics();
}

// The graphics page fills the 4:3 box of the whole terminal, centred like
// the text screen.
void TerminalFrontend::ConfigureGraphics() {
  graphics::CellSize cell = graphics::WorkOutCellSize(abilities_, size_.columns, size_.rows,
                                                      size_.pixelWidth, size_.pixelHeight);
  graphics_.Configure(
      graphics::ChooseProtocol(options_.graphics, abilities_),
      {static_cast<uint16_t>(size_.columns), static_cast<uint16_t>(size_.rows), cell.width,
       cell.height, abilities_.largestSixelWidth, abilities_.largestSixelHeight});
  graphicsKnown_ = false;
}

bool TerminalFrontend::Present(pc::Machine& machine) {
  if (woken_) {
    // Resized, or given back and taken again: everything is drawn anew, so
    // the rest of a frame that may be cut short need not go out.
    woken_ = false;
    output_.Cut();
    MeasureTerminal();
  }
  machine.ScanOut(picture_);
  bool leavesGraphics = picture_.kind != pc::PictureKind::kGraphics || !area_.Fits();
  // While the terminal is still taking the last frame this picture is
  // dropped: the one after the last frame is made from the latest. A frame
  // of the graphics page is given up, where it may be, for the text screen,
  // which goes at once; a new frame of the page waits for the link's room.
  behind_ = output_.Pending() && !(leavesGraphics && graphics_.Showing() && output_.Cut());
  bool newGraphics = !leavesGraphics && (!graphicsKnown_ || !(shownGraphics_ == picture_.graphics));
  if (newGraphics && !behind_) behind_ = !output_.Room();
  if (behind_) return true;
  out_.clear();
  breaks_.Clear();
  if (leavesGraphics) {
    // Leaving the graphics page takes every trace of it away; the text
    // screen is then drawn whole.
    if (graphics_.Showing()) text_.Forget();
    graphics_.Leave(out_);
    graphicsKnown_ = false;
  }
  if (!area_.Fits()) {
    if (!noticeShown_) AppendSizeNotice(area_, out_);
    noticeShown_ = true;
  } else if (picture_.kind == pc::PictureKind::kText) {
    text_.Draw(picture_.text, area_, out_);
  } else if (picture_.kind == pc::PictureKind::kGraphics) {
    if (newGraphics) {
      graphics_.Draw(picture_.graphics, out_, breaks_, output_.PieceBytes());
      shownGraphics_ = picture_.graphics;
      graphicsKnown_ = true;
    }
  } else {
    // Video off: a dark screen.
    if (!shownKnown_ || shownKind_ != picture_.kind) out_ += kBlankScreen;
    text_.Forget();
  }
  shownKind_ = picture_.kind;
  shownKnown_ = true;
  if (out_.empty()) return false;
  output_.Send(out_, breaks_, newGraphics);
  return true;
}

void TerminalFrontend::CatchUp(pc::Machine& machine) {
  if (woken_ || (behind_ && !output_.Pending())) Present(machine);
}

// The wait ends early for the lone ESC's deadline and, while a frame or a
// picture waits for the link, when the link has room.
bool TerminalFrontend::Collect(pc::Machine& machine, int milliseconds) {
  auto sooner = [&](int wait) {
    if (wait >= 0 && (milliseconds < 0 || wait < milliseconds)) milliseconds = wait;
  };
  sooner(decoder_.MillisecondsToDeadline(MonotonicMilliseconds()));
  if (output_.Pending() || behind_) sooner(output_.MillisecondsToRoom());
  bool came = false;
  pollfd waits[3];
  nfds_t count = 0;
  // A wake first: keys that come with it wait for the terminal's new size.
  if (WakePipeInput() >= 0) waits[count++] = {WakePipeInput(), POLLIN, 0};
  if (!inputEnded_ && TerminalOpen()) waits[count++] = {TerminalInput(), POLLIN, 0};
  if (output_.Blocked() && TerminalOutput() >= 0) waits[count++] = {TerminalOutput(), POLLOUT, 0};
  int ready = poll(waits, count, milliseconds);
  if (ready > 0) {
    for (nfds_t i = 0; i < count; ++i) {
      if (waits[i].revents == 0 || waits[i].events == POLLOUT) continue;
      came = true;
      if (waits[i].fd == WakePipeInput()) {
        if (DrainWakePipe()) woken_ = true;
        continue;
      }
      char bytes[1024];
      std::size_t read = ReadTerminal(bytes, sizeof bytes, inputEnded_);
      // Each key reaches the keyboard buffer as it comes, as a PC's does.
      uint64_t now = MonotonicMilliseconds();
      for (std::size_t at = 0; at < read; ++at) {
        decoder_.Feed(static_cast<uint8_t>(bytes[at]), now);
        TypeKeys(machine);
      }
    }
  }
  decoder_.Tick(MonotonicMilliseconds());
  TypeKeys(machine);
  TerminalReply reply;
  while (decoder_.TakeReply(reply)) {
    // DA1 answers the questions after frames; other late answers are swallowed.
    if (reply.answer == Answer::kDeviceAttributes) output_.Answered();
  }
  output_.Flush();
  return came;
}

// The decoder holds the keys the full buffer has no room for yet, and
// drops what comes beyond them: the bell rings once a burst, as a PC beeps.
void TerminalFrontend::TypeKeys(pc::Machine& machine) {
  uint16_t key = 0;
  // Resized: until the terminal is measured again its keys wait.
  if (woken_) return;
  if (!area_.Fits()) {
    // Behind the size notice nothing of the screen is seen: keys typed
    // there are dropped, not acted on unseen.
    while (decoder_.TakeKey(key)) {
    }
  }
  while (decoder_.PeekKey(key) && machine.TypeKey(key)) decoder_.TakeKey(key);
  if (decoder_.DroppedKeys() != droppedKeys_) {
    droppedKeys_ = decoder_.DroppedKeys();
    if (droppedKeyBeep_.Dropped(MonotonicMilliseconds())) output_.Append("\a");
  }
}

// With no terminal to read, a program waiting for keys would wait forever.
void TerminalFrontend::EndIfGone() const {
  if (inputEnded_) throw pc::RunAborted("the terminal has gone");
  if (!TerminalOpen()) throw pc::RunAborted("the terminal was given back");
}

void TerminalFrontend::AwaitKey(pc::Machine& machine) {
  Present(machine);
  for (;;) {
    TypeKeys(machine);
    if (machine.KeyWaiting()) return;
    EndIfGone();
    Collect(machine, -1);
    CatchUp(machine);
  }
}

// Paced to the monitor's refresh: a new picture, sent or dropped, stands
// for a whole frame (keys typed meanwhile are kept), and a poll with nothing
// new waits for a key or the next refresh rather than spinning.
void TerminalFrontend::PollKey(pc::Machine& machine) {
  if (!machine.KeyWaiting()) EndIfGone();
  bool changed = Present(machine);
  uint64_t now = MonotonicMilliseconds();
  uint64_t refresh = now + static_cast<uint64_t>(pacer_.MillisecondsToRefresh(now));
  while (now < refresh) {
    bool came = Collect(machine, static_cast<int>(refresh - now));
    // A picture kept back goes as soon as the terminal has taken the frame
    // before it, not a refresh later.
    CatchUp(machine);
    now = MonotonicMilliseconds();
    if (came && !changed) break;
  }
  if (now >= refresh) pacer_.Refreshed();
  TypeKeys(machine);
}

void TerminalFrontend::Delay(pc::Machine& machine, uint16_t milliseconds) {
  Present(machine);
  // Counted in microseconds, and waits rounded up, so that a delay never ends early.
  uint64_t end = MonotonicMicroseconds() + uint64_t{milliseconds} * 1000;
  for (;;) {
    uint64_t now = MonotonicMicroseconds();
    if (now >= end) break;
    Collect(machine, static_cast<int>((end - now + 999) / 1000));
    TypeKeys(machine);
    CatchUp(machine);
  }
  TypeKeys(machine);
}

void TerminalFrontend::ToneOn(pc::Machine&, uint32_t) {
  if (!toneSounding_) output_.Append("\a");
  toneSounding_ = true;
}

void TerminalFrontend::ToneOff(pc::Machine&) { toneSounding_ = false; }

}  // namespace frontend
