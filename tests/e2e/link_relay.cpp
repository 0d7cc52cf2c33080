// A slow link of our own for ssh's ProxyCommand: the bytes between ssh on
// standard input and output and a server at HOST:PORT, carried each way at a
// fixed rate, as a modem or a congested line would. What the link cannot carry
// yet stays where the sender put it (the socket's buffers, the server's
// queue): the relay itself never holds more than a few milliseconds of it.
//
//   link_relay BYTES_PER_SECOND HOST PORT     (0: no limit)

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

// The most a direction may send at once: a burst of this long at the rate.
constexpr double kBurstSeconds = 0.005;

bool WriteAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    ssize_t written = write(fd, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

// One direction of the link and its token bucket.
class Direction {
 public:
  Direction(int from, int to, double rate) : from_(from), to_(to), rate_(rate) {}

  // The bytes the link may carry now; at least one once a byte's time has passed.
  std::size_t Allowed(Clock::time_point now) {
    if (rate_ <= 0) return sizeof buffer_;
    double seconds = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    credit_ = std::min(credit_ + rate_ * seconds, std::max(1.0, rate_ * kBurstSeconds));
    return credit_ < 1 ? 0 : std::min(sizeof buffer_, static_cast<std::size_t>(credit_));
  }
  // Milliseconds until a byte may go.
  int Wait() const { return rate_ <= 0 || credit_ >= 1 ? 0 : 1 + static_cast<int>(1000 / rate_); }

  // Carries what may go now: false when the source ended or the sink went.
  bool Carry(std::size_t allowed) {
    ssize_t count = read(from_, buffer_, allowed);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (count <= 0) return false;
    credit_ -= static_cast<double>(count);
    return WriteAll(to_, buffer_, static_cast<std::size_t>(count));
  }

  int from() const { return from_; }
  int to() const { return to_; }

 private:
  int from_;
  int to_;
  double rate_;
  double credit_ = 0;
  Clock::time_point last_ = Clock::now();
  char buffer_[65536];
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s BYTES_PER_SECOND HOST PORT\n", argv[0]);
    return 2;
  }
  double rate = std::atof(argv[1]);
  signal(SIGPIPE, SIG_IGN);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(std::atoi(argv[3])));
  if (inet_pton(AF_INET, argv[2], &address.sin_addr) != 1) {
    std::fprintf(stderr, "link_relay: %s is not an IPv4 address\n", argv[2]);
    return 2;
  }
  int server = socket(AF_INET, SOCK_STREAM, 0);
  if (server < 0 || connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    std::perror("link_relay: connect");
    return 1;
  }
  int on = 1;
  setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);

  Direction down(server, 1, rate);  // the server's bytes to ssh: frames
  Direction up(0, server, rate);    // ssh's to the server: keys and answers
  Direction* directions[] = {&down, &up};
  for (;;) {
    Clock::time_point now = Clock::now();
    pollfd waits[2];
    nfds_t count = 0;
    Direction* waiting[2];
    int timeout = -1;
    for (Direction* direction : directions) {
      std::size_t allowed = direction->Allowed(now);
      if (allowed == 0) {
        int wait = direction->Wait();
        timeout = timeout < 0 ? wait : std::min(timeout, wait);
        continue;
      }
      waiting[count] = direction;
      waits[count++] = {direction->from(), POLLIN, 0};
    }
    if (poll(waits, count, timeout) < 0 && errno != EINTR) return 1;
    for (nfds_t i = 0; i < count; ++i) {
      if (waits[i].revents == 0) continue;
      if (!waiting[i]->Carry(waiting[i]->Allowed(Clock::now()))) return 0;
    }
  }
}
