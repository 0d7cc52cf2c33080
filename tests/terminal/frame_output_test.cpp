// FrameOutput against a terminal that takes a set number of bytes a write:
// what reaches it, what is held back, and which frames may be cut short.

#include "frontend/terminal/frame_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace frontend {
namespace {

// A slow terminal: each write takes at most `room` bytes of what it is given.
struct SlowTerminal {
  std::size_t room = 0;
  std::string taken;

  FrameOutput Output() {
    return FrameOutput([this](std::string_view bytes) {
      std::size_t count = std::min(room, bytes.size());
      taken.append(bytes.substr(0, count));
      return count;
    });
  }
};

TEST(FrameOutput, WhatTheTerminalDoesNotTakeIsSentLaterInOrder) {
  SlowTerminal terminal{.room = 4};
  FrameOutput output = terminal.Output();
  output.Send("frame one", "|end");
  EXPECT_EQ(terminal.taken, "fram");
  EXPECT_TRUE(output.Pending());
  output.Flush();
  output.Flush();
  EXPECT_EQ(terminal.taken, "frame one");
  EXPECT_FALSE(output.Pending());
  output.Flush();  // nothing left: nothing written
  EXPECT_EQ(terminal.taken, "frame one");
}

// A frame given up half-way is closed by its ending, and the next may follow.
TEST(FrameOutput, ACutFrameIsClosedByItsEnding) {
  SlowTerminal terminal{.room = 4};
  FrameOutput output = terminal.Output();
  output.Send("graphics frame", "|end");
  EXPECT_TRUE(output.Cut());
  terminal.room = 100;
  output.Flush();
  EXPECT_EQ(terminal.taken, "grap|end");
  EXPECT_FALSE(output.Pending());
  output.Send("next");
  EXPECT_EQ(terminal.taken, "grap|endnext");
}

// Text frames, and frames with bytes appended, have no ending: Cut refuses,
// and every byte of them still reaches the terminal.
TEST(FrameOutput, AFrameThatCannotBeCutIsSentWhole) {
  struct Case {
    const char* what;
    const char* ending;
    const char* appended;
  } cases[] = {
      {"a frame without an ending", "", nullptr},
      {"a frame with bytes appended", "|end", "\a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SlowTerminal terminal{.room = 3};
    FrameOutput output = terminal.Output();
    output.Send("text frame", c.ending);
    if (c.appended) output.Append(c.appended);
    ASSERT_TRUE(output.Pending());
    EXPECT_FALSE(output.Cut());
    EXPECT_TRUE(output.Pending()) << "the rest must still be sent";
    terminal.room = 100;
    output.Flush();
    EXPECT_EQ(terminal.taken, std::string("text frame") + (c.appended ? c.appended : ""));
    EXPECT_FALSE(output.Pending());
  }
}

TEST(FrameOutput, AFrameThatHasAllGoneNeedsNoCut) {
  SlowTerminal terminal{.room = 100};
  FrameOutput output = terminal.Output();
  output.Send("frame", "|end");
  EXPECT_TRUE(output.Cut());
  EXPECT_EQ(terminal.taken, "frame") << "no ending after a frame that was taken whole";
}

}  // namespace
}  // namespace frontend
