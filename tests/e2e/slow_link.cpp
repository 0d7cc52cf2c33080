// A slow link, end to end: a command (vedigra, or ssh running vedigra on a
// server) on a pseudo-terminal whose terminal is this program. It answers as
// a sixel terminal (xterm as a VT340), as kitty, or as a terminal of text
// alone, 100x35 cells of 9x19 pixels, and reads what it is sent at a fixed
// rate, as a terminal at the end of a serial line drains it (or at once,
// where the link is elsewhere: a relay under ssh). BIG.GIF is opened and
// scrolled; three seconds into the scroll Esc is typed, and the list must
// come back soon after: frames that the link cannot carry are dropped, not
// queued, and the key is read while a frame is still going out.
//
//   slow_link [--rate BYTES_PER_SECOND] [--limit MILLISECONDS]
//             [--answer sixel|kitty|text] [--whole-first-frame] [--name NAME]
//             -- COMMAND [ARGUMENT]...
//
// --rate 0 (the default) reads without a limit; --name names the run in
// what is printed (by default the page and the rate). --whole-first-frame waits
// for the first frame to reach the terminal whole before the scroll;
// otherwise the scroll begins as soon as the picture does.
//
// Prints the bytes a frame, the frames a second that reached the terminal
// and the time from Esc to the whole list; fails when the list takes longer
// than the limit (a bound kept far above what a loaded machine needs: the
// figure itself is for reading, not for asserting).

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
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kDeviceAttributesQuestion = "\x1b[c";
// What the terminal answers when DA1 is asked, by the kind it plays.
struct TerminalKind {
  std::string_view name;
  std::string_view answers;
};
constexpr TerminalKind kKinds[] = {
    {"sixel", "\x1b[?63;1;2;4;6;9;15;16;22;28c"},
    {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;c"},
    {"text", "\x1b[?62;22c"},
};
constexpr std::string_view kTitle = "Visualizzatore di file GIF";
constexpr std::string_view kPrompt = "Premere";
// A present of the screen, and the first of the graphics page (which clears
// the terminal its own way, unlike the text screen).
constexpr std::string_view kBeginUpdate = "\x1b[?2026h";
constexpr std::string_view kEndUpdate = "\x1b[?2026l";
constexpr std::string_view kGraphicsPageBegins = "\x1b[0m\x1b[?25l\x1b[2J";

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
    // Every question is answered, in order, once the bytes before it are in.
    for (std::size_t question = stream_.find(kDeviceAttributesQuestion, answeredTo_);
         question != std::string::npos;
         question = stream_.find(kDeviceAttributesQuestion, answeredTo_)) {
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

struct Options {
  double rate = 0;
  double limitSeconds = 1;
  const TerminalKind* kind = &kKinds[0];
  bool wholeFirstFrame = false;
  std::string name;
  std::vector<char*> command;
};

[[noreturn]] void Usage(const char* name) {
  std::fprintf(stderr,
               "usage: %s [--rate BYTES_PER_SECOND] [--limit MILLISECONDS]"
               " [--answer sixel|kitty|text] [--whole-first-frame] [--name NAME]"
               " -- COMMAND [ARGUMENT]...\n",
               name);
  std::exit(2);
}

Options ReadOptions(int argc, char** argv) {
  Options options;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    std::string_view option = argv[i];
    if (option == "--whole-first-frame") {
      options.wholeFirstFrame = true;
      continue;
    }
    if (i + 1 >= argc) Usage(argv[0]);
    std::string_view value = argv[++i];
    if (option == "--rate") {
      options.rate = std::atof(value.data());
    } else if (option == "--limit") {
      options.limitSeconds = std::atof(value.data()) / 1000;
    } else if (option == "--name") {
      options.name = value;
    } else if (option == "--answer") {
      options.kind = nullptr;
      for (const TerminalKind& kind : kKinds)
        if (kind.name == value) options.kind = &kind;
      if (!options.kind) Usage(argv[0]);
    } else {
      Usage(argv[0]);
    }
  }
  for (++i; i < argc; ++i) options.command.push_back(argv[i]);
  if (options.command.empty()) Usage(argv[0]);
  options.command.push_back(nullptr);
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  Options options = ReadOptions(argc, argv);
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
    setenv("TERM", "xterm", 1);
    unsetenv("TMUX");
    execvp(options.command[0], options.command.data());
    _exit(127);
  }

  SlowTerminal terminal(master, options.rate, options.kind->answers);
  const std::string& stream = terminal.stream();
  auto shows = [&](std::string_view text, std::size_t from) {
    return [&, text, from] { return stream.find(text, from) != std::string::npos; };
  };
  terminal.ReadUntil(shows(kTitle, 0), 30, "the main screen");
  terminal.Type("\r");  // BIG.GIF, the first entry
  terminal.ReadUntil(shows(kPrompt, 0), 30, "the image's prompt");
  terminal.Type("\r");
  terminal.ReadUntil(shows(kGraphicsPageBegins, 0), 30, "the first frame");
  std::size_t first = stream.find(kGraphicsPageBegins);
  if (options.wholeFirstFrame)
    terminal.ReadUntil(shows(kEndUpdate, first), 30, "the end of the first frame");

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
      300, "the list after Esc");
  double escToList = Seconds(Clock::now() - esc);

  // The frames that reached the terminal whole while it scrolled (each ends
  // the synchronized update, begun or not), and the bytes a frame from the
  // first to the last of them before Esc.
  int frames = Count(stream, kEndUpdate, scrollFrom, scrollTo);
  double scrolled = Seconds(esc - down);
  std::size_t start = stream.rfind(kBeginUpdate, first);
  std::size_t last = stream.rfind(kEndUpdate, scrollTo);
  int wholeFrames = last > start ? Count(stream, kEndUpdate, start, last + 1) : 0;
  std::size_t frameBytes = wholeFrames ? last + kEndUpdate.size() - start : 0;

  terminal.Type("\x1b");  // leaves
  terminal.ReadUntil([&] { return terminal.ended(); }, 30, "the end of the run");
  int status = 0;
  waitpid(child, &status, 0);

  std::string name = options.name;
  if (name.empty()) {
    name = std::string(options.kind->name) + ", " +
           (options.rate > 0 ? std::to_string(static_cast<long>(options.rate / 1000)) + " KB/s"
                             : "no limit");
  }
  std::printf("%s: %.0f bytes a frame, %.1f frames a second, Esc to the list in %.0f ms\n",
              name.c_str(), wholeFrames ? static_cast<double>(frameBytes) / wholeFrames : 0.0,
              frames / scrolled, escToList * 1000);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail("the command did not end with 0");
  if (options.wholeFirstFrame && frames == 0) Fail("no frame of the scroll reached the terminal");
  if (escToList > options.limitSeconds)
    Fail("the list came back " + std::to_string(escToList * 1000) + " ms after Esc");
  std::printf("PASS\n");
  return 0;
}
