// The speaker: timer channel 2 and port 61h, heard by the frontend.

#include "platform/machine/speaker.h"

#include <gtest/gtest.h>

#include <vector>

#include "frontend/scripted/scripted_pc.h"
#include "platform/crt.h"
#include "platform/ports.h"

namespace pc {
namespace {

std::vector<uint32_t> Heard(frontend::ScriptedPc& pc) {
  std::vector<uint32_t> hertz;
  for (const frontend::ToneEvent& tone : pc.frontend().tones()) hertz.push_back(tone.hertz);
  return hertz;
}

TEST(SpeakerTest, ConsoleTonesGoThroughThePorts) {
  frontend::ScriptedPc pc;
  crt::ToneOn(600);
  const Speaker& speaker = pc.machine().speaker();
  EXPECT_EQ(speaker.Divisor(), 1193182u / 600);
  EXPECT_EQ(speaker.Control() & 3, 3);
  crt::Delay(50);
  crt::ToneOff();
  EXPECT_EQ(speaker.Control() & 3, 0);
  EXPECT_EQ(Heard(pc), (std::vector<uint32_t>{600, 0}));
  EXPECT_EQ(pc.frontend().tones()[1].atMilliseconds, 50u);

  crt::ToneOn(50);
  EXPECT_EQ(Heard(pc).back(), 50u);
}

TEST(SpeakerTest, PortsProgrammedByHand) {
  frontend::ScriptedPc pc;
  ports::Out(0x43, 0xB6);  // channel 2, low and high byte, square wave
  ports::Out(0x42, 0xA9);
  ports::Out(0x42, 0x04);  // 04A9h = 1193: 1000 Hz
  EXPECT_TRUE(Heard(pc).empty()) << "the gate is still closed";
  ports::Out(0x61, ports::In(0x61) | 0x01);
  EXPECT_TRUE(Heard(pc).empty()) << "the speaker is not connected yet";
  ports::Out(0x61, ports::In(0x61) | 0x02);
  EXPECT_EQ(Heard(pc), (std::vector<uint32_t>{1000}));

  // A new count while it sounds changes the pitch: the control word first
  // stops the output, the full count starts it again.
  ports::Out(0x43, 0xB6);
  ports::Out(0x42, 0x52);
  ports::Out(0x42, 0x09);  // 0952h = 2386: 500 Hz
  EXPECT_EQ(Heard(pc), (std::vector<uint32_t>{1000, 0, 500}));

  ports::Out(0x61, static_cast<uint8_t>(ports::In(0x61) & ~0x01));
  EXPECT_EQ(Heard(pc).back(), 0u);
  EXPECT_FALSE(pc.machine().speaker().Sounding());
}

// The frontend hears the timer's rate, 1193182 Hz over the count, to the
// nearest hertz: a half and more rounds up, less rounds down.
TEST(SpeakerTest, TheToneIsTheTimersRateToTheNearestHertz) {
  struct Case {
    uint16_t count;
    uint32_t hertz;
  } cases[] = {
      {1355, 881},  // 880.58: the count of an 880 Hz tone
      {1989, 600},  // 599.89
      {1988, 600},  // 600.19
      {3, 397727},  // 397727.33
      {7, 170455},  // 170454.57
      {0, 18},      // a count of 0 is 65536: 18.21
      {1, 1193182},
  };
  for (const Case& c : cases) {
    frontend::ScriptedPc pc;
    ports::Out(0x43, 0xB6);
    ports::Out(0x42, static_cast<uint8_t>(c.count));
    ports::Out(0x42, static_cast<uint8_t>(c.count >> 8));
    ports::Out(0x61, 0x03);
    EXPECT_EQ(Heard(pc), (std::vector<uint32_t>{c.hertz})) << "count " << c.count;
  }
}

TEST(SpeakerTest, OneShotModesAndOtherChannelsMakeNoTone) {
  frontend::ScriptedPc pc;
  ports::Out(0x61, 0x03);
  ports::Out(0x43, 0xB0);  // channel 2, mode 0: one shot
  ports::Out(0x42, 0x00);
  ports::Out(0x42, 0x10);
  ports::Out(0x43, 0x36);  // channel 0's control word leaves channel 2 alone
  EXPECT_TRUE(Heard(pc).empty());
}

TEST(SpeakerTest, CountReadsBackLatched) {
  frontend::ScriptedPc pc;
  ports::Out(0x43, 0xB6);
  ports::Out(0x42, 0x34);
  ports::Out(0x42, 0x12);
  ports::Out(0x43, 0x80);  // latch channel 2
  EXPECT_EQ(ports::In(0x42), 0x34);
  EXPECT_EQ(ports::In(0x42), 0x12);
}

TEST(SpeakerTest, Port61RefreshBitToggles) {
  frontend::ScriptedPc pc;
  uint8_t first = ports::In(0x61);
  EXPECT_NE(first & 0x10, ports::In(0x61) & 0x10);
}

}  // namespace
}  // namespace pc
