#pragma once

// How fast the terminal may be sent frames, as its answers tell. Over ssh
// (or any link whose far end drains the pseudo-terminal at once) the pty
// takes every byte at once, and its back-pressure says nothing of what has
// reached the terminal. A terminal answers DA1 in order, once it has taken
// everything written before the question: so a question goes after each
// frame, and a frame counts as shown only once it is answered. A new frame
// waits for the answer to the one before the last (the terminal draws one
// while the next is made); the pictures meanwhile are dropped, and the
// next frame is made from the latest.
//
// A link that lags (an answer, or a question still waiting, kLag later than
// the round trip; or a frame that would take kLag to cross at the rate
// measured) is paced: questions go between a frame's pieces too, each answer
// tells how far the terminal has got and how fast the link carries, and no
// more is on its way than the link carries in a round trip and a short queue.
// Between answers the terminal is taken to read on at the rate measured, but
// never past a question it has not answered. A key's picture then never waits
// behind more than that. A link that keeps up (a terminal at hand) is paced
// by its pty alone, and its frames go as they always did.
//
// A terminal that does not answer (it did not answer DA1 at start-up, or
// leaves a question unanswered for kAnswerTimeout) is paced by the pty alone,
// until it answers again.
//
// A pure state machine: it is told the time, in microseconds.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>

namespace frontend {

class LinkPacer {
 public:
  static constexpr std::size_t kUnlimited = SIZE_MAX;
  // The least that may be on its way at once, whatever the link.
  static constexpr std::size_t kMinimumWindow = 2048;
  // Room opens by this much at least (a quarter window where that is less):
  // every write costs a packet's headers over ssh, so no trickle of them.
  static constexpr std::size_t kLeastRoom = 512;
  // What the link may hold beyond a round trip's worth: a key waits this
  // much longer than the round trip at most.
  static constexpr uint64_t kQueueMicroseconds = 50'000;
  // How late an answer may be, beyond the round trip, before the link lags.
  static constexpr uint64_t kLagMicroseconds = 100'000;
  static constexpr uint64_t kAnswerTimeoutMicroseconds = 10'000'000;
  // Rates are measured over answers at least this far apart, and not from
  // answers quicker than kShortestSample (a terminal at hand tells no rate).
  static constexpr uint64_t kSampleMicroseconds = 100'000;
  static constexpr uint64_t kShortestSampleMicroseconds = 10'000;
  // A piece of a frame carries this long at most, a window at least.
  static constexpr uint64_t kPieceMicroseconds = 100'000;
  static constexpr std::size_t kMaxQuestions = 32;
  // Frames that may be on their way unanswered on a link that keeps up: the
  // terminal draws one while the next is made, as it did behind its pty.
  static constexpr std::size_t kFramesAhead = 1;

  // Questions go only to a terminal that answered DA1 at start-up;
  // `roundTrip` is how long its answer took (0: unknown), the link's own
  // round trip, with nothing before the question.
  void Start(bool answers, uint64_t now, uint64_t roundTrip = 0);
  // No more questions, and no pacing: the way out.
  void StopAsking() { answers_ = false; }

  // `bytes` more were written to the terminal.
  void Wrote(std::size_t bytes, uint64_t now);
  // Whether a question should follow the bytes written so far, at a place
  // where one may go: always at the end of a frame; within one where the
  // link is paced, once the bytes since the last question make half a
  // window or there is no room.
  bool WantsQuestion(bool endOfFrame, uint64_t now) const;
  // A question was written after the bytes so far.
  void Asked(uint64_t now);
  // An answer came: to the oldest question not yet answered.
  void Answered(uint64_t now);
  std::size_t QuestionsWaiting() const { return questions_.size(); }

  // Whether a new frame may begin: the answers are in to every frame but the
  // last (kFramesAhead), or, where the link is paced, there is room.
  bool Ready(uint64_t now) const;
  // Milliseconds until Ready, 0 when it is; -1 when only an answer (input)
  // brings it.
  int MillisecondsToReady(uint64_t now) const;
  // A frame of `bytes` will go: where it would take kLag to cross at the
  // rate measured, the link is paced from now on.
  void Begin(std::size_t bytes);
  // The bytes that may be written now; kUnlimited when not paced.
  std::size_t Room(uint64_t now) const;
  // How large to make the pieces of a frame that can be asked about only
  // between pieces (a sixel image is one string): a window, or what the
  // link carries in kPieceMicroseconds where that is more; one piece where
  // no rate is known.
  std::size_t PieceBytes() const;

  bool Asking(uint64_t now) const;  // questions go and their answers count
  bool Paced(uint64_t now) const;   // by answers, not the pty alone
  double BytesPerSecond() const { return rate_; }
  std::size_t Window() const;

 private:
  struct Question {
    uint64_t mark;  // the bytes written before it
    uint64_t askedAt;
    uint64_t firstByteAt;  // when the first byte after the question before it went
  };
  // An answer, and whether the link alone set its time: every byte it
  // answers for had gone a round trip before the answer before it came, so
  // that the terminal had them to read all the while.
  struct Arrival {
    uint64_t mark;
    uint64_t at;
    bool linkLimited;
  };

  bool Silent(uint64_t now) const;
  bool Lagging(uint64_t now) const;
  std::size_t LeastRoom() const { return std::min(kLeastRoom, Window() / 4); }
  uint64_t TakenBy(uint64_t now) const;
  void Measure(const Question& question, uint64_t now);

  bool answers_ = false;
  bool lagging_ = false;
  uint64_t written_ = 0;
  std::deque<Question> questions_;
  uint64_t sinceQuestion_ = 0;  // bytes written since the last question
  uint64_t firstByteAt_ = 0;    // of those
  // The last answer: the terminal had taken `takenMark_` bytes at `takenAt_`.
  uint64_t takenMark_ = 0;
  uint64_t takenAt_ = 0;
  // What it has taken as we reckon, at `reckonedAt_`: from the last answer
  // or the last write on, it reads at the rate what there was to read.
  uint64_t reckoned_ = 0;
  uint64_t reckonedAt_ = 0;
  std::deque<Arrival> arrivals_;  // the recent answers, for the rate
  double rate_ = 0;               // bytes a second; 0 until measured
  // The quickest answer (the start-up questions' most likely): the link's
  // own round trip. 0 until an answer came.
  uint64_t roundTrip_ = 0;
};

}  // namespace frontend
