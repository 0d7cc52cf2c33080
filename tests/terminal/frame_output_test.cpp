// FrameOutput against a terminal that takes a set number of bytes a write,
// on a clock of the test's own: what reaches it, what is held back, which
// frames may be cut short and how, and where the questions go.

#include "frontend/terminal/frame_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace frontend {
namespace {

constexpr std::string_view kBegin = "\x1b[?2026h";
constexpr std::string_view kEnd = "\x1b[?2026l";
constexpr std::string_view kQuestion = "\x1b[c";
constexpr std::string_view kSt = "\x1b\\";

// A slow terminal: each write takes at most `room` bytes of what it is given.
struct SlowTerminal {
  std::size_t room = SIZE_MAX;
  std::string taken;
  uint64_t now = 1'000'000;  // microseconds

  FrameOutput Output() {
    return FrameOutput(
        [this](std::string_view bytes) {
          std::size_t count = std::min(room, bytes.size());
          taken.append(bytes.substr(0, count));
          return count;
        },
        [this] { return now; });
  }
};

// A frame that went out at once: a synchronized update.
std::string Whole(std::string_view frame) {
  return std::string(kBegin) + std::string(frame) + std::string(kEnd);
}

FrameBreaks CutAnywhere() {
  FrameBreaks breaks;
  breaks.cut = FrameCut::kAnywhere;
  breaks.ending = kSt;
  return breaks;
}

TEST(FrameOutput, WhatTheTerminalDoesNotTakeIsSentLaterInOrder) {
  SlowTerminal terminal{.room = 4};
  FrameOutput output = terminal.Output();
  output.Send("frame one");
  EXPECT_EQ(terminal.taken, Whole("frame one").substr(0, 4));
  EXPECT_TRUE(output.Pending());
  EXPECT_TRUE(output.Blocked());
  for (int i = 0; i < 10; ++i) output.Flush();
  EXPECT_EQ(terminal.taken, Whole("frame one"));
  EXPECT_FALSE(output.Pending());
  output.Flush();  // nothing left: nothing written
  EXPECT_EQ(terminal.taken, Whole("frame one"));
}

// A frame given up half-way is closed by its ending and the synchronized
// update's end; the next may follow at once.
TEST(FrameOutput, ACutFrameIsClosedByItsEnding) {
  SlowTerminal terminal{.room = 12};
  FrameOutput output = terminal.Output();
  output.Send("graphics frame", CutAnywhere());
  EXPECT_TRUE(output.Cut());
  terminal.room = 100;
  output.Flush();
  EXPECT_EQ(terminal.taken, std::string(kBegin) + "grap" + std::string(kSt) + std::string(kEnd));
  EXPECT_FALSE(output.Pending());
  output.Send("next");
  EXPECT_TRUE(terminal.taken.ends_with(Whole("next")));
}

// Where a frame may be cut only at its breaks (symbols after a row, kitty
// after a chunk), the bytes up to the next break still go, then that
// break's ending.
TEST(FrameOutput, AFrameCutAtItsBreaksEndsAtTheNextOne) {
  SlowTerminal terminal{.room = kBegin.size() + 6};
  FrameOutput output = terminal.Output();
  FrameBreaks breaks;
  breaks.cut = FrameCut::kAtBreaks;
  breaks.Mark(5, "<a>");
  breaks.Mark(10, "<b>");
  output.Send("row1|row2|row3", breaks);
  EXPECT_EQ(terminal.taken, std::string(kBegin) + "row1|r");
  EXPECT_TRUE(output.Cut());
  terminal.room = 100;
  output.Flush();
  EXPECT_EQ(terminal.taken, std::string(kBegin) + "row1|row2|<b>" + std::string(kEnd));
}

// A frame of which nothing has gone is dropped whole by a cut: no ending.
TEST(FrameOutput, ACutBeforeAFrameBeganDropsItWhole) {
  SlowTerminal terminal{.room = 3};
  FrameOutput output = terminal.Output();
  output.Send("text");
  EXPECT_FALSE(output.Cut()) << "a text frame goes on";
  terminal.room = 0;
  output.Send("graphics", CutAnywhere());
  EXPECT_TRUE(output.Cut());
  terminal.room = 100;
  output.Flush();
  EXPECT_EQ(terminal.taken, Whole("text")) << "nothing of the dropped frame, not even its ending";
}

// Text frames have no ending: Cut refuses, and every byte of them, and of
// what was appended, still reaches the terminal.
TEST(FrameOutput, AFrameThatCannotBeCutIsSentWhole) {
  SlowTerminal terminal{.room = 3};
  FrameOutput output = terminal.Output();
  output.Send("text frame");
  output.Append("\a");
  ASSERT_TRUE(output.Pending());
  EXPECT_FALSE(output.Cut());
  EXPECT_TRUE(output.Pending()) << "the rest must still be sent";
  terminal.room = 100;
  output.Flush();
  EXPECT_EQ(terminal.taken, Whole("text frame") + "\a");
  EXPECT_FALSE(output.Pending());
}

// The bell rung while a frame that may be cut goes: after the frame, whole,
// and the frame may still be cut (a key's bell must not hold Esc back).
TEST(FrameOutput, BytesAppendedFollowTheFrameWholeOrCut) {
  for (bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "cut" : "whole");
    SlowTerminal terminal{.room = 12};
    FrameOutput output = terminal.Output();
    output.Send("graphics frame", CutAnywhere());
    output.Append("\a");
    if (cut) {
      EXPECT_TRUE(output.Cut());
    }
    terminal.room = 100;
    output.Flush();
    std::string frame = cut ? std::string(kBegin) + "grap" + std::string(kSt) + std::string(kEnd)
                            : Whole("graphics frame");
    EXPECT_EQ(terminal.taken, frame + "\a");
    EXPECT_FALSE(output.Pending());
  }
}

TEST(FrameOutput, AFrameThatHasAllGoneNeedsNoCut) {
  SlowTerminal terminal{.room = 100};
  FrameOutput output = terminal.Output();
  output.Send("frame", CutAnywhere());
  EXPECT_TRUE(output.Cut());
  EXPECT_EQ(terminal.taken, Whole("frame")) << "no ending after a frame that was taken whole";
}

// A terminal that answered DA1 at start-up is asked it after every frame;
// one that did not is never asked.
TEST(FrameOutput, EachFrameIsFollowedByAQuestionWhereTheTerminalAnswers) {
  for (bool answers : {true, false}) {
    SCOPED_TRACE(answers ? "answers" : "does not answer");
    SlowTerminal terminal;
    FrameOutput output = terminal.Output();
    output.Start(answers);
    output.Send("one");
    output.Send("two");
    std::string question = answers ? std::string(kQuestion) : "";
    EXPECT_EQ(terminal.taken, Whole("one") + question + Whole("two") + question);
  }
}

// A link that has shown itself slow: the answer to the question after a
// small frame came 200 ms late.
void Lag(SlowTerminal& terminal, FrameOutput& output) {
  output.Start(true, 1000);
  output.Send("hello");
  terminal.now += 200'000;
  output.Answered();
  terminal.taken.clear();
}

// Until a link has shown itself slow, every frame goes at once, as the pty
// takes it: a terminal at hand is paced by its pty.
TEST(FrameOutput, FramesGoAtOnceUntilTheLinkLags) {
  SlowTerminal terminal;
  FrameOutput output = terminal.Output();
  output.Start(true, 1000);
  std::string frame(100000, 'x');
  FrameBreaks breaks = CutAnywhere();
  breaks.Mark(50000);
  output.Send(frame, breaks, true);
  EXPECT_EQ(terminal.taken, Whole(frame) + std::string(kQuestion));
  terminal.now += 10'000;
  output.Answered();
  EXPECT_TRUE(output.Room());
}

// A frame of the graphics page larger than the link's room goes no faster
// than the answers let it: not as one update (a terminal holds its answers
// until an update ends), with questions at its breaks, and held back once
// the room has gone until an answer says the terminal has read on.
TEST(FrameOutput, APacedFrameFollowsTheAnswers) {
  SlowTerminal terminal;  // takes everything at once, as ssh does
  FrameOutput output = terminal.Output();
  Lag(terminal, output);
  std::string frame;
  FrameBreaks breaks = CutAnywhere();
  for (int piece = 0; piece < 10; ++piece) {
    frame += std::string(1000, static_cast<char>('a' + piece));
    breaks.Mark(frame.size());
  }
  output.Send(frame, breaks, true);
  EXPECT_FALSE(terminal.taken.starts_with(kBegin));
  // The first window's worth (a link of 25 bytes a second so far: the least
  // window), a question after the break that fills half of it.
  ASSERT_GE(terminal.taken.size(), 2000u);
  EXPECT_EQ(terminal.taken, frame.substr(0, 2000) + std::string(kQuestion));
  EXPECT_TRUE(output.Pending());
  EXPECT_FALSE(output.Room());
  terminal.now += 500'000;
  output.Flush();
  EXPECT_EQ(terminal.taken.size(), 2000 + kQuestion.size()) << "nothing before an answer";
  // Answered: the terminal had the 2000 bytes half a second after they
  // went, 4 KB a second; more goes.
  output.Answered();
  output.Flush();
  EXPECT_GT(terminal.taken.size(), 2000 + kQuestion.size());
  for (int i = 0; i < 100 && output.Pending(); ++i) {
    terminal.now += 100'000;
    output.Answered();
    output.Flush();
  }
  EXPECT_FALSE(output.Pending());
  std::string sent = terminal.taken;
  for (std::size_t at = sent.find(kQuestion); at != std::string::npos; at = sent.find(kQuestion))
    sent.erase(at, kQuestion.size());
  EXPECT_EQ(sent, frame + std::string(kEnd)) << "the frame whole, and only questions between";
}

// A frame sent while a cut frame's ending still waits for the pty: the
// ending goes as the pty takes it, the frame after it as the link does.
TEST(FrameOutput, AFrameAfterACutIsPacedToo) {
  SlowTerminal terminal;
  FrameOutput output = terminal.Output();
  Lag(terminal, output);
  terminal.room = 100;
  output.Send(std::string(10000, 'a'), CutAnywhere(), true);
  terminal.room = 0;
  ASSERT_TRUE(output.Cut());
  output.Send(std::string(10000, 'b'), CutAnywhere(), true);
  terminal.room = SIZE_MAX;
  output.Flush();
  EXPECT_NE(terminal.taken.find(std::string(kSt) + std::string(kEnd)), std::string::npos)
      << "the ending went";
  EXPECT_LT(terminal.taken.size(), 2500u) << "the next frame no faster than the link";
  EXPECT_TRUE(output.Pending());
}

// A terminal that stops answering is paced by the pty alone once its
// question has waited LinkPacer::kAnswerTimeoutMicroseconds.
TEST(FrameOutput, ASilentTerminalIsPacedByThePtyAlone) {
  SlowTerminal terminal;
  FrameOutput output = terminal.Output();
  Lag(terminal, output);
  std::string frame(10000, 'x');
  FrameBreaks breaks = CutAnywhere();
  breaks.Mark(1000);
  breaks.Mark(2000);
  output.Send(frame, breaks, true);
  ASSERT_TRUE(output.Pending());
  EXPECT_EQ(terminal.taken, frame.substr(0, 2000) + std::string(kQuestion));
  terminal.now += LinkPacer::kAnswerTimeoutMicroseconds + 1;
  output.Flush();
  EXPECT_FALSE(output.Pending());
  EXPECT_TRUE(output.Room());
}

}  // namespace
}  // namespace frontend
