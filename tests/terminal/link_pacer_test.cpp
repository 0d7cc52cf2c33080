// The link pacer against links of its own: a link of a fixed rate and delay
// that drains whatever it is given (ssh's buffers), and a terminal at its far
// end that answers each question once the bytes before it have crossed.

#include "frontend/terminal/link_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>

namespace frontend {
namespace {

// A link of `bytesPerSecond` and `delay` each way, driven by a sender that
// first draws the list (a frame of 3400 bytes, then a second's reading) and
// then begins a frame of `frameBytes` each 20 ms refresh once the pacer is
// ready (the pictures change all the while, as in a scroll), and writes it
// in pieces as fast as the pacer lets it, a question at every piece's end
// where the pacer wants one.
class SimulatedLink {
 public:
  SimulatedLink(double bytesPerSecond, uint64_t delay, std::size_t pieceBytes,
                std::size_t frameBytes)
      : rate_(bytesPerSecond), delay_(delay), piece_(pieceBytes), frame_(frameBytes) {
    pacer_.Start(true, now_, 2 * delay_ + 1000);  // the start-up questions' answer
    pacer_.Wrote(kList, now_);
    written_ = kList;
    pacer_.Asked(now_);
    questions_.push_back(written_);
    for (uint64_t end = now_ + 1'000'000; now_ < end; now_ += 1000) Carry();
  }

  // Runs for `microseconds` in steps of a millisecond.
  void Run(uint64_t microseconds) {
    for (uint64_t end = now_ + microseconds; now_ < end; now_ += 1000) {
      Carry();
      Send();
      queued_ = std::max(queued_, written_ - static_cast<uint64_t>(delivered_));
    }
  }

  // The most that stood in the link at once since the last look.
  uint64_t TakeLargestQueue() {
    uint64_t largest = queued_;
    queued_ = 0;
    return largest;
  }
  uint64_t written() const { return written_; }
  uint64_t now() const { return now_; }
  const LinkPacer& pacer() const { return pacer_; }

 private:
  static constexpr std::size_t kList = 3400;

  void Carry() {
    delivered_ = std::min(static_cast<double>(written_), delivered_ + rate_ / 1000);
    while (!questions_.empty() && static_cast<double>(questions_.front()) <= delivered_) {
      answersAt_.push_back(now_ + 2 * delay_);
      questions_.pop_front();
    }
    while (!answersAt_.empty() && answersAt_.front() <= now_) {
      pacer_.Answered(now_);
      answersAt_.pop_front();
    }
  }

  void Send() {
    if (inFrame_ == 0) {
      if (now_ % 20'000 != 0 || !pacer_.Ready(now_)) return;
      inFrame_ = frame_;
      pacer_.Begin(frame_);
    }
    while (inFrame_ > 0) {
      std::size_t room = pacer_.Room(now_);
      if (room == 0) return;
      std::size_t bytes = std::min({room, piece_ - inPiece_, inFrame_});
      pacer_.Wrote(bytes, now_);
      written_ += bytes;
      inPiece_ += bytes;
      inFrame_ -= bytes;
      if (inPiece_ < piece_ && inFrame_ > 0) return;
      inPiece_ = 0;
      if (pacer_.WantsQuestion(inFrame_ == 0, now_)) {
        pacer_.Asked(now_);
        questions_.push_back(written_);
      }
    }
  }

  double rate_;
  uint64_t delay_;
  std::size_t piece_;
  std::size_t frame_;
  LinkPacer pacer_;
  uint64_t now_ = 1'000'000;
  uint64_t written_ = 0;
  double delivered_ = 0;
  std::size_t inPiece_ = 0;
  std::size_t inFrame_ = 0;
  std::deque<uint64_t> questions_;  // the marks of questions on their way
  std::deque<uint64_t> answersAt_;
  uint64_t queued_ = 0;
};

// Over links from a modem's to a local terminal's, the pacer finds the rate
// within seconds, keeps the link busy, and never lets more stand in it
// than a round trip's worth and the short queue allowed (a window), with a
// piece more where a piece is longer than that: a key's picture waits
// behind no more.
TEST(LinkPacer, KeepsALinkBusyWithLittleQueuedInIt) {
  struct Case {
    double bytesPerSecond;
    uint64_t delay;
    std::size_t piece;
    std::size_t frame;
  } cases[] = {
      {7000, 20'000, 600, 20000},            // 56 kbit/s, symbols a row a piece
      {7000, 20'000, 8000, 260000},          // 56 kbit/s, pieces of sixel larger than a window
      {125000, 5'000, 3000, 42000},          // 1 Mbit/s, kitty
      {125000, 100'000, 3000, 42000},        // 1 Mbit/s across the world
      {20'000'000, 200, 260000, 1'000'000},  // a fast link, sixel frames that fill it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bytesPerSecond << " bytes/s, " << c.delay << " us, "
                                    << c.piece << " bytes a piece");
    SimulatedLink link(c.bytesPerSecond, c.delay, c.piece, c.frame);
    link.Run(5'000'000);  // finding the rate
    link.TakeLargestQueue();
    uint64_t before = link.written();
    link.Run(10'000'000);
    double carried = static_cast<double>(link.written() - before) / 10;
    EXPECT_GT(carried, 0.8 * c.bytesPerSecond) << "the link kept busy";
    EXPECT_NEAR(link.pacer().BytesPerSecond(), c.bytesPerSecond, 0.2 * c.bytesPerSecond);
    double roundTrip = c.bytesPerSecond * static_cast<double>(2 * c.delay) / 1e6;
    double allowed = std::max(roundTrip + c.bytesPerSecond * 0.05,
                              static_cast<double>(LinkPacer::kMinimumWindow)) *
                         1.5 +
                     static_cast<double>(c.piece);
    // A link that keeps up is not paced: a frame may follow one unanswered.
    if (!link.pacer().Paced(link.now()))
      allowed = std::max(allowed, static_cast<double>(c.frame * (LinkPacer::kFramesAhead + 1)));
    uint64_t queued = link.TakeLargestQueue();
    EXPECT_LT(static_cast<double>(queued), allowed);
  }
}

// A link that has shown itself slow: an answer 200 ms after its question.
void Lag(LinkPacer& pacer, uint64_t& now) {
  pacer.Start(true, now, 1000);
  pacer.Wrote(100, now);
  pacer.Asked(now);
  now += 200'000;
  pacer.Answered(now);
  ASSERT_TRUE(pacer.Paced(now));
}

// A terminal at hand answers at once: the pty alone paces it.
TEST(LinkPacer, ATerminalThatDoesNotLagIsNotPaced) {
  LinkPacer pacer;
  pacer.Start(true, 0, 1000);
  for (uint64_t at = 0; at < 1'000'000; at += 20'000) {
    ASSERT_TRUE(pacer.Ready(at));
    pacer.Begin(260000);
    pacer.Wrote(260000, at);
    EXPECT_TRUE(pacer.WantsQuestion(true, at));
    pacer.Asked(at);
    pacer.Answered(at + 15'000);
  }
  EXPECT_FALSE(pacer.Paced(1'000'000));
  EXPECT_EQ(pacer.Room(1'000'000), LinkPacer::kUnlimited);
  EXPECT_GT(pacer.PieceBytes(), 260000u) << "a frame in one piece";
}

TEST(LinkPacer, ATerminalThatDidNotAnswerIsNotPaced) {
  LinkPacer pacer;
  pacer.Start(false, 0);
  pacer.Wrote(1'000'000, 0);
  EXPECT_EQ(pacer.Room(0), LinkPacer::kUnlimited);
  EXPECT_FALSE(pacer.WantsQuestion(true, 0));
  EXPECT_EQ(pacer.PieceBytes(), LinkPacer::kUnlimited);
}

// Between answers the terminal is taken to read on at the rate measured,
// but never past a question it has not answered.
TEST(LinkPacer, NeverPastAQuestionNotYetAnswered) {
  LinkPacer pacer;
  uint64_t now = 0;
  Lag(pacer, now);
  // 10000 bytes a second: 1000 bytes answered 0.1 s after they went, twice.
  for (int i = 0; i < 2; ++i) {
    pacer.Wrote(1000, now);
    pacer.Asked(now);
    now += 100'000;
    pacer.Answered(now);
    now += 100'000;
  }
  ASSERT_GT(pacer.BytesPerSecond(), 0);
  std::size_t window = pacer.Window();
  pacer.Wrote(pacer.Room(now), now);
  EXPECT_EQ(pacer.Room(now), 0u);
  EXPECT_GT(pacer.Room(now + 200'000), 0u) << "read on at the rate, with no question asked";
  now += 200'000;
  pacer.Wrote(pacer.Room(now), now);
  uint64_t asked = now;
  pacer.Asked(now);
  pacer.Wrote(window, now);
  now += 4'000'000;
  EXPECT_EQ(pacer.Room(now), 0u) << "not past the question";
  EXPECT_EQ(
      pacer.MillisecondsToReady(now),
      static_cast<int>((asked + LinkPacer::kAnswerTimeoutMicroseconds + 1 - now + 999) / 1000))
      << "only the answer, or the silence's end, gives room";
  pacer.Answered(now);
  EXPECT_GT(pacer.Room(now + 1'000'000), 0u) << "reading on from the answer";
}

// A question left unanswered for kAnswerTimeout: the terminal is paced by
// the pty alone, and asked no more, until it answers again.
TEST(LinkPacer, ATerminalThatFallsSilentIsPacedByThePty) {
  LinkPacer pacer;
  uint64_t now = 0;
  Lag(pacer, now);
  pacer.Wrote(5000, now);
  pacer.Asked(now);
  EXPECT_EQ(pacer.Room(now + 1000), 0u);
  uint64_t silent = now + LinkPacer::kAnswerTimeoutMicroseconds + 1;
  EXPECT_EQ(pacer.Room(silent), LinkPacer::kUnlimited);
  pacer.Wrote(5000, silent);
  EXPECT_FALSE(pacer.WantsQuestion(true, silent));
  pacer.Answered(silent + 1000);
  EXPECT_TRUE(pacer.Paced(silent + 1000));
  EXPECT_TRUE(pacer.WantsQuestion(true, silent + 1000));
}

}  // namespace
}  // namespace frontend
