#include "frontend/terminal/link_pacer.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {

constexpr double kMicroseconds = 1e6;
constexpr std::size_t kArrivalsKept = 64;
// More bytes than any frame: a window or a piece this large is no limit.
constexpr double kEndless = 1e15;

int ToMilliseconds(uint64_t microseconds) { return static_cast<int>((microseconds + 999) / 1000); }

}  // namespace

void LinkPacer::Start(bool answers, uint64_t now, uint64_t roundTrip) {
  *this = LinkPacer{};
  answers_ = answers;
  takenAt_ = reckonedAt_ = now;
  roundTrip_ = roundTrip;
}

bool LinkPacer::Silent(uint64_t now) const {
  return !questions_.empty() && now - questions_.front().askedAt > kAnswerTimeoutMicroseconds;
}

bool LinkPacer::Lagging(uint64_t now) const {
  return lagging_ ||
         (!questions_.empty() && now - questions_.front().askedAt >= roundTrip_ + kLagMicroseconds);
}

bool LinkPacer::Asking(uint64_t now) const { return answers_ && !Silent(now); }

bool LinkPacer::Paced(uint64_t now) const { return Asking(now) && Lagging(now); }

std::size_t LinkPacer::Window() const {
  double window = rate_ * static_cast<double>(roundTrip_ + kQueueMicroseconds) / kMicroseconds;
  if (window >= kEndless) return static_cast<std::size_t>(kEndless);
  return std::max(kMinimumWindow, static_cast<std::size_t>(window));
}

void LinkPacer::Wrote(std::size_t bytes, uint64_t now) {
  if (bytes == 0) return;
  reckoned_ = TakenBy(now);  // what it read while there was less to read
  reckonedAt_ = now;
  if (sinceQuestion_ == 0) firstByteAt_ = now;
  written_ += bytes;
  sinceQuestion_ += bytes;
}

bool LinkPacer::WantsQuestion(bool endOfFrame, uint64_t now) const {
  if (!Asking(now) || sinceQuestion_ == 0 || questions_.size() >= kMaxQuestions) return false;
  if (endOfFrame) return true;
  // Where the room has run out, only an answer tells more.
  return Paced(now) && (sinceQuestion_ >= Window() / 2 || Room(now) == 0);
}

void LinkPacer::Asked(uint64_t now) {
  questions_.push_back({written_, now, firstByteAt_});
  sinceQuestion_ = 0;
}

void LinkPacer::Answered(uint64_t now) {
  if (questions_.empty()) return;  // an answer to nothing of ours
  if (Lagging(now)) lagging_ = true;
  Question question = questions_.front();
  questions_.pop_front();
  // An answer is never quicker than the round trip, and only as quick where
  // nothing stood before its question.
  uint64_t latency = now - question.askedAt;
  if (roundTrip_ == 0 || latency < roundTrip_) roundTrip_ = std::max<uint64_t>(latency, 1);
  Measure(question, now);
  takenMark_ = reckoned_ = question.mark;
  takenAt_ = reckonedAt_ = now;
}

// A rate from answers alone: over a span of answers the link set the time
// of, the bytes they answered for over the time they took, which follows the
// link up and down; where we wrote too little to keep the link busy, the
// bytes over the time since they began to go, a rate the link carries at
// least.
void LinkPacer::Measure(const Question& question, uint64_t now) {
  Arrival arrival = {question.mark, now, question.askedAt + roundTrip_ < takenAt_};
  arrivals_.push_back(arrival);
  if (arrivals_.size() > kArrivalsKept) arrivals_.pop_front();
  if (!arrival.linkLimited) {
    uint64_t span = now - std::max(takenAt_, question.firstByteAt);
    if (span < kShortestSampleMicroseconds) return;
    double rate =
        static_cast<double>(question.mark - takenMark_) * kMicroseconds / static_cast<double>(span);
    rate_ = std::max(rate_, rate);
    return;
  }
  // Back over the link's own answers to one at least a sample's time and
  // a window's bytes before: an answer comes only once the packet that holds
  // its question has come whole (ssh), so a few bytes tell nothing.
  std::size_t from = arrivals_.size() - 1;
  while (from > 0 && arrivals_[from].linkLimited &&
         (now - arrivals_[from - 1].at < kSampleMicroseconds ||
          arrival.mark - arrivals_[from - 1].mark < kMinimumWindow))
    --from;
  if (from == 0 || !arrivals_[from].linkLimited) return;  // too short a span yet
  const Arrival& start = arrivals_[from - 1];
  rate_ = static_cast<double>(arrival.mark - start.mark) * kMicroseconds /
          static_cast<double>(now - start.at);
}

void LinkPacer::Begin(std::size_t bytes) {
  if (rate_ > 0 &&
      static_cast<double>(bytes) * kMicroseconds / rate_ >= static_cast<double>(kLagMicroseconds))
    lagging_ = true;
}

bool LinkPacer::Ready(uint64_t now) const {
  if (!Asking(now)) return true;
  return Paced(now) ? Room(now) > 0 : questions_.size() <= kFramesAhead;
}

// What the terminal has taken by now: what it had at its last answer, and
// since then as much as the link carries, but never past a question it has
// not answered.
uint64_t LinkPacer::TakenBy(uint64_t now) const {
  uint64_t limit = questions_.empty() ? written_ : questions_.front().mark;
  if (reckoned_ >= limit) return reckoned_;
  double since = rate_ * static_cast<double>(now - reckonedAt_) / kMicroseconds;
  if (since >= static_cast<double>(limit - reckoned_)) return limit;
  return reckoned_ + static_cast<uint64_t>(since);
}

// Where nothing can tell more (no question waits, and no rate is known
// yet), all that went is taken as read.
std::size_t LinkPacer::Room(uint64_t now) const {
  if (!Paced(now)) return kUnlimited;
  if (questions_.empty() && rate_ <= 0) return Window();
  uint64_t onTheWay = written_ - TakenBy(now);
  std::size_t window = Window();
  if (onTheWay + LeastRoom() > window) return 0;
  return window - static_cast<std::size_t>(onTheWay);
}

int LinkPacer::MillisecondsToReady(uint64_t now) const {
  if (Ready(now)) return 0;
  // A question waits: its answer, or the link found lagging, or the
  // terminal silent, whichever comes first.
  int wait = -1;
  if (!questions_.empty()) {
    uint64_t askedAt = questions_.front().askedAt;
    wait = ToMilliseconds(askedAt + kAnswerTimeoutMicroseconds + 1 - now);
    if (!Lagging(now))
      return std::min(wait, ToMilliseconds(askedAt + roundTrip_ + kLagMicroseconds - now));
  }
  // Paced: the room that reading on at the rate gives, up to the question.
  uint64_t limit = questions_.empty() ? written_ : questions_.front().mark;
  uint64_t needed = written_ + LeastRoom() - Window();  // taken, for room
  if (rate_ <= 0 || needed > limit) return wait;
  uint64_t taken = TakenBy(now);
  if (needed <= taken) return 1;
  double seconds = static_cast<double>(needed - taken) / rate_;
  uint64_t at = now + static_cast<uint64_t>(std::ceil(seconds * kMicroseconds));
  int reading = at <= now ? 1 : ToMilliseconds(at - now);
  return wait < 0 ? reading : std::min(wait, reading);
}

std::size_t LinkPacer::PieceBytes() const {
  if (!answers_ || rate_ <= 0) return kUnlimited;
  double piece = rate_ * static_cast<double>(kPieceMicroseconds) / kMicroseconds;
  if (piece >= kEndless) return kUnlimited;
  return std::max(Window(), static_cast<std::size_t>(piece));
}

}  // namespace frontend
