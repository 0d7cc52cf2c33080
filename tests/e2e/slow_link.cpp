// A slow link, end to end: vedigra on a pseudo-terminal whose terminal is
// this program, which answers as a sixel terminal (xterm as a VT340, 100x35
// cells of 9x19 pixels), or as kitty, and reads what vedigra writes at a fixed rate, as a
// terminal behind ssh or a serial line drains it. BIG.GIF is opened and
// scrolled; three seconds into the scroll Esc is typed, and the list must come
// back soon after: frames that the link cannot carry are dropped, not
// queued, and the key is read while a frame is still going out.
//
//   slow_link VEDIGRA SAMPLES BYTES_PER_SECOND (0: no limit) LIMIT_MILLISECONDS [sixel|kitty]
//
// Prints the bytes a frame, the frames a second that reached the terminal
// and the time from Esc to the whole list; fails when the list takes longer
// than LIMIT_MILLISECONDS (a bound kept far above what a loaded machine
// needs: the figure itself is for reading, not for asserting).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kDeviceAttributesQuestion = "\x1b[c";
// The terminal answered as, and how its frames begin and end in the stream.
struct TerminalKind {
  std::string_view name;
  std::string_view answers;  // typed when DA1 is asked
  std::string_view frameStart;
  std::string_view frameEnd;  // the first after frameStart
};
constexpr TerminalKind kKinds[] = {
    {"sixel", "\x1b[?63;1;2;4;6;9;15;16;22;28c", "\x1bP", "\x1b\\"},
    {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;c", "\x1b_Ga=t", "\x1b_Ga=p"},
};
constexpr std::string_view kTitle = "Visualizzatore di file GIF";
constexpr std::string_view kPrompt = "Premere";
constexpr std::string_view kEndUpdate = "\x1b[?2026l";

// Esc comes this long into the scroll, before its end (252 rows at 50 a second).
constexpr std::chrono::seconds kScrollTime{3};

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "FAIL: %s\n", why.c_str());
  std::exit(1);
}

class SlowTerminal {
 public:
  SlowTerminal(int master, double bytesPerSecond, std::string_view answers)
      : master_(master), rate_(bytesPerSecond), answers_(answers) {}

  // Reads at the link's rate until `done` says so, `seconds` at most.
  template <typename Done>
  void ReadUntil(Done done, double seconds, const char* what) {
    Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>(seconds));
    while (!done()) {
      if (Clock::now() > deadline)
        Fail(std::string("timed out waiting for ") + what + "; the last bytes read: " + Tail());
      ReadSome();
    }
  }

  void Type(std::string_view keys) {
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
      Fail("cannot type");
  }

  const std::string& stream() const { return stream_; }

  // The last bytes read, escapes and controls shown as \xHH.
  std::string Tail() const {
    std::string tail;
    for (std::size_t i = stream_.size() > 200 ? stream_.size() - 200 : 0; i < stream_.size(); ++i) {
      auto byte = static_cast<unsigned char>(stream_[i]);
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      tail += byte < 0x20 || byte == 0x7F ? hex : std::string(1, stream_[i]);
    }
    return tail;
  }
  bool ended() const { return ended_; }

 private:
  // One read of what the link allows by now, answering DA1 as it passes.
  void ReadSome() {
    Clock::time_point now = Clock::now();
    std::size_t allowed = sizeof buffer_;
    if (rate_ > 0) {
      credit_ = std::min(credit_ + rate_ * Seconds(now - last_), rate_ * 0.02);
      last_ = now;
      if (credit_ < 1) {
        usleep(2000);
        return;
      }
      allowed = std::min(allowed, static_cast<std::size_t>(credit_));
    }
    pollfd ready = {master_, POLLIN, 0};
    if (poll(&ready, 1, 5) <= 0) return;
    ssize_t count = read(master_, buffer_, allowed);
    if (count <= 0) {
      ended_ = true;
      usleep(2000);
      return;
    }
    credit_ -= static_cast<double>(count);
    stream_.append(buffer_, static_cast<std::size_t>(count));
    std::size_t question = stream_.find(kDeviceAttributesQuestion, answeredTo_);
    if (question != std::string::npos) {
      answeredTo_ = question + kDeviceAttributesQuestion.size();
      Type(answers_);
    }
  }

  int master_;
  double rate_;
  std::string_view answers_;
  double credit_ = 0;
  Clock::time_point last_ = Clock::now();
  std::size_t answeredTo_ = 0;
  bool ended_ = false;
  char buffer_[65536];
  std::string stream_;
};

int Count(const std::string& text, std::string_view part, std::size_t from, std::size_t to) {
  int count = 0;
  for (std::size_t at = text.find(part, from); at != std::string::npos && at < to;
       at = text.find(part, at + part.size()))
    ++count;
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  const TerminalKind* kind = &kKinds[0];
  if (argc == 6) {
    kind = nullptr;
    for (const TerminalKind& k : kKinds)
      if (k.name == argv[5]) kind = &k;
  }
  if ((argc != 5 && argc != 6) || !kind) {
    std::fprintf(stderr,
                 "usage: %s VEDIGRA SAMPLES BYTES_PER_SECOND LIMIT_MILLISECONDS [sixel|kitty]\n",
                 argv[0]);
    return 2;
  }
  char vedigra[4096];
  if (!realpath(argv[1], vedigra)) Fail(std::string("no ") + argv[1]);
  const char* samples = argv[2];
  double rate = std::atof(argv[3]);
  double limit = std::atof(argv[4]) / 1000;

  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) Fail("no pseudo-terminal");
  winsize window = {35, 100, 900, 665};
  std::string slaveName = ptsname(master);
  pid_t child = fork();
  if (child == 0) {
    setsid();
    int slave = open(slaveName.c_str(), O_RDWR);
    ioctl(slave, TIOCSWINSZ, &window);
    dup2(slave, 0);
    dup2(slave, 1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    if (chdir(samples) != 0) _exit(127);
    setenv("TERM", "xterm", 1);
    unsetenv("TMUX");
    execl(vedigra, vedigra, static_cast<char*>(nullptr));
    _exit(127);
  }

  SlowTerminal terminal(master, rate, kind->answers);
  const std::string& stream = terminal.stream();
  auto shows = [&](std::string_view text, std::size_t from) {
    return [&, text, from] { return stream.find(text, from) != std::string::npos; };
  };
  terminal.ReadUntil(shows(kTitle, 0), 10, "the main screen");
  terminal.Type("\r");  // BIG.GIF, the first entry
  terminal.ReadUntil(shows(kPrompt, 0), 10, "the image's prompt");
  terminal.Type("\r");
  terminal.ReadUntil(shows(kind->frameStart, 0), 20, "the first frame");
  std::size_t first = stream.find(kind->frameStart);
  terminal.ReadUntil(shows(kind->frameEnd, first), 20, "the end of the first frame");

  terminal.Type("\x1b[B");  // Down: a scroll of 252 rows begins
  Clock::time_point down = Clock::now();
  std::size_t scrollFrom = stream.size();
  terminal.ReadUntil([&] { return Clock::now() - down >= kScrollTime; }, 10, "the scroll");
  std::size_t scrollTo = stream.size();
  Clock::time_point esc = Clock::now();
  terminal.Type("\x1b");
  // The list is back when the present that holds its title has ended.
  std::size_t title = std::string::npos;
  terminal.ReadUntil(
      [&] {
        if (title == std::string::npos) title = stream.find(kTitle, scrollTo);
        return title != std::string::npos && stream.find(kEndUpdate, title) != std::string::npos;
      },
      30, "the list after Esc");
  double escToList = Seconds(Clock::now() - esc);

  // The frames that reached the terminal whole while it scrolled, and the
  // size of every whole frame before Esc.
  int frames = Count(stream, kind->frameEnd, scrollFrom, scrollTo);
  double scrolled = Seconds(esc - down);
  std::size_t frameBytes = 0;
  int wholeFrames = 0;
  for (std::size_t at = stream.find(kind->frameStart); at < scrollTo;
       at = stream.find(kind->frameStart, at + 1)) {
    std::size_t end = stream.find(kind->frameEnd, at);
    if (end == std::string::npos || end > scrollTo) break;
    frameBytes += end + kind->frameEnd.size() - at;
    ++wholeFrames;
  }
  double bytesPerFrame = static_cast<double>(frameBytes) / wholeFrames;

  terminal.Type("\x1b");  // leaves
  terminal.ReadUntil([&] { return terminal.ended(); }, 10, "the end of the run");
  int status = 0;
  waitpid(child, &status, 0);

  std::printf(
      "%s, %s: %.0f bytes a frame, %.1f frames a second, Esc to the list in %.0f ms\n",
      std::string(kind->name).c_str(),
      rate > 0 ? (std::to_string(static_cast<long>(rate / 1000)) + " KB/s").c_str() : "no limit",
      bytesPerFrame, frames / scrolled, escToList * 1000);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail("vedigra did not end with 0");
  if (frames == 0) Fail("no frame of the scroll reached the terminal");
  if (escToList > limit)
    Fail("the list came back " + std::to_string(escToList * 1000) + " ms after Esc");
  std::printf("PASS\n");
  return 0;
}
