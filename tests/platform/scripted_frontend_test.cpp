// The scripted frontend: keys from the script, frames, time.

#include <gtest/gtest.h>

#include <cstring>

#include "frontend/scripted/scripted_pc.h"
#include "platform/bios.h"
#include "platform/crt.h"
#include "platform/keystrokes.h"

namespace pc {
namespace {

// Checks how the scripted frontend answers the program's waits. A test queues keys with Type or
// TypeText, then makes console or BIOS calls; at those calls the frontend hands over keys, records
// a changed picture and moves its own clock. When the script is empty, a wait for a key or endless
// polling ends in RunAborted, so a program that wants more keys cannot hang the test.
TEST(ScriptedFrontendTest, AwaitKeyWithNoKeyLeftAbortsTheRun) {
  frontend::ScriptedPc pc;
  pc.frontend().Type(keystroke::kEnter);
  EXPECT_EQ(crt::ReadKey(), '\r');
  try {
    crt::ReadKey();
    FAIL() << "no RunAborted";
  } catch (const RunAborted& aborted) {
    EXPECT_STREQ(aborted.what(), "the key script ran out");
  }
}

void PollForever() {
  for (;;) crt::KeyPressed();
}

TEST(ScriptedFrontendTest, EndlessPollingWithNoKeyLeftAbortsTheRun) {
  frontend::ScriptedPc pc;
  EXPECT_THROW(pc.Run(PollForever), RunAborted);
  // The upper bound below leaves room around the limit, so the exact number of polls is not fixed
  // here.
  EXPECT_GE(pc.frontend().polls(), 1'000'000u);
  EXPECT_LT(pc.frontend().polls(), 1'100'000u);
}

TEST(ScriptedFrontendTest, PolledKeyArrivesAfterItsPolls) {
  for (int pollsFirst : {0, 1, 5}) {
    frontend::ScriptedPc pc;
    pc.frontend().Type(keystroke::kEsc, pollsFirst);
    // Starts at 1 for the poll that finds the key, as the loop body counts only the failed ones:
    // with 5 empty polls first, the total is 6.
    int polls = 1;
    while (!crt::KeyPressed()) ++polls;
    EXPECT_EQ(polls, pollsFirst + 1) << pollsFirst;
    EXPECT_EQ(crt::ReadKey(), 27);
  }
}

TEST(ScriptedFrontendTest, EachPolledKeyTakesItsOwnWaitPoint) {
  frontend::ScriptedPc pc;
  pc.frontend().Type({keystroke::Letter('a'), keystroke::Letter('b')});
  uint16_t key;
  EXPECT_TRUE(bios::PeekKeystroke(key));
  EXPECT_EQ(bios::ReadKeystroke(), keystroke::Letter('a'));
  // The first peek brought in one key only: b is still in the script, and the next peek fetches
  // it.
  EXPECT_FALSE(pc.machine().KeyWaiting());
  EXPECT_TRUE(bios::PeekKeystroke(key));
  EXPECT_EQ(key, keystroke::Letter('b'));
}

TEST(ScriptedFrontendTest, KeysWaitWhileTheBufferIsFull) {
  frontend::ScriptedPc pc;
  // 15 keystrokes fill the BIOS buffer, so the peek below cannot take Enter from the script and
  // KeysLeft stays 1. Enter arrives once the spaces have been read.
  for (int i = 0; i < 15; ++i) pc.machine().TypeKey(keystroke::kSpace);
  pc.frontend().Type(keystroke::kEnter);
  uint16_t key;
  bios::PeekKeystroke(key);
  EXPECT_EQ(pc.frontend().KeysLeft(), 1u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(bios::ReadKeystroke(), keystroke::kSpace);
  EXPECT_EQ(bios::ReadKeystroke(), keystroke::kEnter);
}

TEST(ScriptedFrontendTest, FramesAreRecordedOnlyWhenThePictureChanges) {
  frontend::ScriptedPc pc;
  frontend::ScriptedFrontend& frontend = pc.frontend();
  frontend.Type({keystroke::kEnter, keystroke::kEnter});
  crt::Write('A');
  crt::ReadKey();
  crt::ReadKey();
  ASSERT_EQ(frontend.frames().size(), 1u);
  crt::KeyPressed();
  crt::Delay(10);
  EXPECT_EQ(frontend.frames().size(), 1u);
  crt::Write('B');
  frontend.Type(keystroke::kEnter);
  crt::ReadKey();
  ASSERT_EQ(frontend.frames().size(), 2u);
  EXPECT_EQ(frontend.frames()[0].text.cells[0].character, 'A');
  EXPECT_EQ(frontend.frames()[0].text.cells[1].character, ' ');
  EXPECT_EQ(frontend.frames()[1].text.cells[1].character, 'B');
  // Counted from zero: after A and B in columns 0 and 1 the cursor stands in column 2.
  EXPECT_EQ(frontend.frames()[1].text.cursorColumn, 2);
}

TEST(ScriptedFrontendTest, ClockCountsFrameWaitsAndDelays) {
  frontend::ScriptedPc pc;
  frontend::ScriptedFrontend& frontend = pc.frontend();
  crt::KeyPressed();  // the first picture: a frame waited for
  crt::KeyPressed();  // the same picture: no wait
  // One waited frame counts 20 ms. The changed picture below adds another, giving 40, and the
  // delay of 400 makes 440.
  EXPECT_EQ(frontend.milliseconds(), 20u);
  crt::Write('x');
  crt::KeyPressed();
  EXPECT_EQ(frontend.milliseconds(), 40u);
  crt::Delay(400);
  EXPECT_EQ(frontend.milliseconds(), 440u);
  crt::ToneOn(600);
  EXPECT_EQ(frontend.tones().back().atMilliseconds, 440u);
  EXPECT_EQ(frontend.polls(), 3u);
}

TEST(ScriptedFrontendTest, TypeTextUsesTheKeysOfTheCharacters) {
  frontend::ScriptedPc pc;
  pc.frontend().TypeText("aZ5 \r\x1b-.\\");
  // Each keystroke holds the scan code in its high byte and the character in its low byte: 1E61h
  // is scan code 1Eh with 61h, the letter a.
  for (uint16_t expected : std::initializer_list<uint16_t>{0x1E61, 0x2C5A, 0x0635, 0x3920, 0x1C0D,
                                                           0x011B, 0x0C2D, 0x342E, 0x2B5C})
    EXPECT_EQ(bios::ReadKeystroke(), expected) << std::hex << expected;
}

}  // namespace
}  // namespace pc
