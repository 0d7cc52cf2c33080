// A terminal that lies, floods or babbles, end to end: vedigra on a
// pseudo-terminal whose terminal is this program. Each case gives the
// window a size (TIOCGWINSZ, cells and pixels), answers the questions in
// its own way, opens BIG.GIF and looks at the picture:
//
//   cell-pixels    a cell of 65535x65535 pixels (CSI 6;65535;65535 t)
//   window-pixels  a window of 65535x65535 pixels (TIOCGWINSZ)
//   cells          a window of 65535x65535 cells, the braille page
//   resize         an honest sixel window resized to 65535 cells and pixels
//                  while the picture shows (SIGWINCH)
//   paste          3,000 characters pasted into the picture, then Esc
//   garbage        4 KB of noise after the start-up answers and again in
//                  the picture, then Esc
//   largest-sixel, largest-cell-sixel, largest-braille, largest-blocks,
//   largest-kitty  honest terminals as large as a screen can be: the most
//                  that any answer can cost
//
// A size beyond what a screen can be is no answer: the lying run's picture
// must be byte for byte the picture of its honest twin, the same terminal
// without the lie (after a resize, the picture before it). A flood must not
// queue keys in front of Esc: the list must come back within LIMIT_MS of it.
//
//   lying_terminal VEDIGRA SAMPLES CASE [LIMIT_MS (default 2000)]
//
// Prints the peak RSS of vedigra (VmHWM, read while the picture shows) and,
// for the floods, the time from Esc to the whole list: figures for reading,
// asserted only against a bound far above what a loaded machine needs. The
// run is held to 1 GB of address space, so that a fault shows as a failed
// run rather than as a machine out of memory.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kTitle = "Visualizzatore di file GIF";
constexpr std::string_view kPrompt = "Premere";
constexpr std::string_view kBeginUpdate = "\x1b[?2026h";
constexpr std::string_view kEndUpdate = "\x1b[?2026l";
// How the graphics page's first frame after the text screen begins.
constexpr std::string_view kPageStart = "\x1b[?2026h\x1b[0m\x1b[?25l\x1b[2J";
constexpr std::string_view kDeviceAttributesQuestion = "\x1b[c";
constexpr std::string_view kCellsQuestion = "\x1b[18t";
constexpr std::string_view kCursorQuestion = "\x1b[6n";
constexpr std::string_view kEsc = "\x1b";
constexpr std::string_view kHome = "\x1b[H";

constexpr std::string_view kSixelAttributes = "\x1b[?63;1;2;4;6;9;15;16;22;28c";
constexpr std::string_view kTextAttributes = "\x1b[?1;2c";
constexpr std::string_view kXtermCell = "\x1b[6;19;9t";

constexpr rlim_t kAddressSpace = rlim_t{1} << 30;
constexpr uint16_t kHuge = 65535;

struct Window {
  uint16_t columns, rows, pixelWidth, pixelHeight;
};

// One way for the terminal to behave.
struct Terminal {
  Window window;
  std::string_view answers;      // typed when DA1 is asked, after anything else
  Window cellsAnswer;            // answered to CSI 18 t
  const char* option = nullptr;  // vedigra's
};

struct Case {
  std::string_view name;
  Terminal lying;
  Terminal honest;  // its twin; the lying run's picture must be this one's
};

constexpr Window kSixelWindow = {100, 35, 900, 665};
constexpr Window kNoPixels = {100, 35, 0, 0};

// clang-format off
const Case kCases[] = {
    {"cell-pixels",   {kNoPixels, "\x1b[6;65535;65535t\x1b[?63;1;2;4;6;9;15;16;22;28c", {}},
                      {kNoPixels, kSixelAttributes, {}}},
    {"window-pixels", {{100, 35, kHuge, kHuge}, "\x1b[6;19;9t\x1b[?63;1;2;4;6;9;15;16;22;28c", {}},
                      {kNoPixels, "\x1b[6;19;9t\x1b[?63;1;2;4;6;9;15;16;22;28c", {}}},
    {"cells",         {{kHuge, kHuge, 0, 0}, kTextAttributes, kNoPixels},
                      {kNoPixels, kTextAttributes, {}}},
    {"resize",        {kSixelWindow, kSixelAttributes, {}}, {}},
    {"paste",         {kNoPixels, kTextAttributes, {}}, {}},
    {"garbage",       {kNoPixels, kTextAttributes, {}}, {}},
    // At the limits: 7680 pixels either way, 1920x1280 cells, the largest
    // cells 80x25 of them can have.
    {"largest-sixel",      {{1920, 1280, 7680, 7680}, kSixelAttributes, {}}, {}},
    {"largest-cell-sixel", {{80, 25, 0, 0}, "\x1b[6;307;96t\x1b[?63;1;2;4;6;9;15;16;22;28c", {}},
                           {}},
    {"largest-braille",    {{1920, 1280, 0, 0}, kTextAttributes, {}}, {}},
    {"largest-blocks",     {{1920, 1280, 0, 0}, kTextAttributes, {}, "--graphics=blocks"}, {}},
    {"largest-kitty",      {{1920, 1280, 7680, 7680}, "\x1b_Gi=31;OK\x1b\\\x1b[?62;c", {}}, {}},
};
// clang-format on

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "FAIL: %s\n", why.c_str());
  std::exit(1);
}

// What a confused terminal might send: printable noise and answers that
// mean nothing, some cut short, none of them control characters outside a
// sequence (which would be keys). The same bytes every run.
std::string Garbage(std::size_t size) {
  static constexpr std::string_view kPieces[] = {
      "\x1b[?", "\x1b[",  "\x1bP", "\x1b]", "\x1b_", "\x1b^",    "\x1bX",   "\x1b\\",
      "\x1b[>", "\x1b[<", "\x1bO", "\x9b",  "\x90",  "\xe2\x80", "\x1b[4;", ";",
  };
  std::string garbage;
  uint32_t state = 20240917;
  while (garbage.size() < size) {
    state = state * 1103515245 + 12345;
    uint32_t pick = state >> 16;
    if (pick % 4 == 0) {
      garbage += kPieces[(pick / 4) % std::size(kPieces)];
    } else {
      garbage += static_cast<char>(0x20 + (pick / 4) % 0x5F);
    }
  }
  garbage.resize(size);
  return garbage;
}

// A paste of text: words, blanks and line ends, as a person pastes it.
std::string Paste(std::size_t size) {
  std::string paste;
  static constexpr std::string_view kWords[] = {"lorem", "ipsum", "dolor", "sit",
                                                "amet",  "GIF",   "42",    "vedigra"};
  for (std::size_t i = 0; paste.size() < size; ++i) {
    paste += kWords[i * 7 % std::size(kWords)];
    paste += i % 11 == 10 ? '\r' : ' ';
  }
  paste.resize(size);
  return paste;
}

class Run {
 public:
  Run(const char* vedigra, const char* samples, const Terminal& terminal) : terminal_(terminal) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) Fail("no pseudo-terminal");
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    std::string slaveName = ptsname(master_);
    child_ = fork();
    if (child_ == 0) {
      setsid();
      int slave = open(slaveName.c_str(), O_RDWR);
      SetWindow(slave, terminal.window);
      dup2(slave, 0);
      dup2(slave, 1);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      rlimit limit = {kAddressSpace, kAddressSpace};
      setrlimit(RLIMIT_AS, &limit);
      if (chdir(samples) != 0) _exit(127);
      setenv("TERM", "xterm", 1);
      unsetenv("TMUX");
      execl(vedigra, vedigra, terminal.option, static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  static void SetWindow(int fd, Window window) {
    winsize size = {window.rows, window.columns, window.pixelWidth, window.pixelHeight};
    ioctl(fd, TIOCSWINSZ, &size);
  }
  void Resize(Window window) { SetWindow(master_, window); }

  // Reads (answering the questions as they pass) until `done`, `seconds` at most.
  void ReadUntil(const std::function<bool()>& done, double seconds, const char* what) {
    Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>(seconds));
    while (!done()) {
      if (Clock::now() > deadline) Fail(std::string("timed out waiting for ") + what);
      ReadSome(5);
    }
  }
  void ReadFor(double seconds) {
    Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(seconds));
    while (Clock::now() < end) ReadSome(5);
  }
  void WaitFor(std::string_view text, std::size_t from, double seconds, const char* what) {
    ReadUntil([&] { return stream_.find(text, from) != std::string::npos; }, seconds, what);
  }

  // Types all of `bytes`, reading what vedigra writes meanwhile.
  void Type(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t count = write(master_, bytes.data(), bytes.size());
      if (count > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(count));
      } else if (count < 0 && errno != EAGAIN && errno != EINTR) {
        Fail("cannot type");
      } else {
        ReadSome(1);
      }
    }
  }

  // The present (from kBeginUpdate to kEndUpdate) that begins with `start`
  // at or after `from`, once it has ended.
  std::string WaitForPresent(std::string_view start, std::size_t from, const char* what) {
    std::size_t at = std::string::npos, end = std::string::npos;
    ReadUntil(
        [&] {
          if (at == std::string::npos) at = stream_.find(start, from);
          if (at != std::string::npos) end = stream_.find(kEndUpdate, at);
          return end != std::string::npos;
        },
        30, what);
    return stream_.substr(at, end + kEndUpdate.size() - at);
  }

  // Opens BIG.GIF, the first entry, and returns its first frame.
  std::string OpenPicture() {
    WaitFor(kTitle, 0, 10, "the main screen");
    ReadFor(0.3);
    std::size_t from = stream_.size();
    Type("\r");
    WaitFor(kPrompt, from, 10, "the image's prompt");
    from = stream_.size();
    Type("\r");
    return WaitForPresent(kPageStart, from, "the first frame");
  }

  // Esc, and the time until the list is back whole.
  double EscToList() {
    std::size_t from = stream_.size();
    Clock::time_point esc = Clock::now();
    Type(kEsc);
    std::size_t title = std::string::npos;
    ReadUntil(
        [&] {
          if (title == std::string::npos) title = stream_.find(kTitle, from);
          return title != std::string::npos && stream_.find(kEndUpdate, title) != std::string::npos;
        },
        30, "the list after Esc");
    return Seconds(Clock::now() - esc);
  }

  // vedigra's peak resident set so far, in MB.
  double PeakMegabytes() const {
    std::ifstream status("/proc/" + std::to_string(child_) + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
    Fail("no VmHWM for vedigra");
  }

  // Esc leaves the list; vedigra must end with 0.
  void Leave() {
    Type(kEsc);
    int status = 0;
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    while (waitpid(child_, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) Fail("vedigra did not end");
      ReadSome(5);
    }
    child_ = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      Fail("vedigra did not end with 0 (status " + std::to_string(status) + ")");
  }

  ~Run() {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    close(master_);
  }

  const std::string& stream() const { return stream_; }

 private:
  void ReadSome(int milliseconds) {
    pollfd ready = {master_, POLLIN, 0};
    if (poll(&ready, 1, milliseconds) <= 0) return;
    char buffer[65536];
    ssize_t count = read(master_, buffer, sizeof buffer);
    if (count <= 0) return;
    stream_.append(buffer, static_cast<std::size_t>(count));
    Answer();
  }

  // Every question asked since the last read, answered in order.
  void Answer() {
    for (;;) {
      std::size_t cells = stream_.find(kCellsQuestion, answered_);
      std::size_t cursor = stream_.find(kCursorQuestion, answered_);
      std::size_t attributes = stream_.find(kDeviceAttributesQuestion, answered_);
      std::size_t next = std::min({cells, cursor, attributes});
      if (next == std::string::npos) return;
      if (next == cells) {
        const Window& size = terminal_.cellsAnswer;
        if (size.columns != 0)
          Type("\x1b[8;" + std::to_string(size.rows) + ";" + std::to_string(size.columns) + "t");
        answered_ = cells + kCellsQuestion.size();
      } else if (next == cursor) {
        Type("\x1b[1;1R");
        answered_ = cursor + kCursorQuestion.size();
      } else {
        answered_ = attributes + kDeviceAttributesQuestion.size();
        Type(terminal_.answers);
        if (!afterAnswers_.empty()) {
          std::string once = std::move(afterAnswers_);
          afterAnswers_.clear();
          Type(once);
        }
      }
    }
  }

 public:
  // Typed once, right after the first answers.
  std::string afterAnswers_;

 private:
  Terminal terminal_;
  int master_ = -1;
  pid_t child_ = -1;
  std::size_t answered_ = 0;
  std::string stream_;
};

// The picture of a terminal: its first frame, and the peak RSS with it.
struct Seen {
  std::string frame;
  double megabytes;
};

Seen ShowPicture(const char* vedigra, const char* samples, const Terminal& terminal) {
  Run run(vedigra, samples, terminal);
  Seen seen;
  seen.frame = run.OpenPicture();
  run.ReadFor(0.2);
  seen.megabytes = run.PeakMegabytes();
  run.EscToList();
  run.Leave();
  return seen;
}

std::string Describe(const std::string& frame) {
  std::size_t raster = frame.find("\"1;1;");
  std::string what = std::to_string(frame.size()) + " bytes";
  if (raster != std::string::npos)
    what += ", raster " + frame.substr(raster + 5, frame.find_first_of("#", raster) - raster - 5);
  return what;
}

void CompareWithTwin(const char* vedigra, const char* samples, const Case& c) {
  Seen lying = ShowPicture(vedigra, samples, c.lying);
  Seen honest = ShowPicture(vedigra, samples, c.honest);
  std::printf("%s: peak RSS %.1f MB (the honest twin %.1f MB); the picture %s\n",
              std::string(c.name).c_str(), lying.megabytes, honest.megabytes,
              Describe(lying.frame).c_str());
  if (lying.frame != honest.frame)
    Fail("the picture differs from the honest terminal's: " + Describe(lying.frame) + " against " +
         Describe(honest.frame));
}

void ResizeInThePicture(const char* vedigra, const char* samples, const Case& c) {
  Run run(vedigra, samples, c.lying);
  std::string before = run.OpenPicture();
  run.ReadFor(0.2);
  std::size_t from = run.stream().size();
  run.Resize({kHuge, kHuge, kHuge, kHuge});
  std::string after = run.WaitForPresent(kPageStart, from, "the picture after the resize");
  run.ReadFor(0.2);
  double megabytes = run.PeakMegabytes();
  std::printf("resize: peak RSS %.1f MB; the picture %s\n", megabytes, Describe(after).c_str());
  if (after != before)
    Fail("after the resize the picture differs: " + Describe(after) + " against " +
         Describe(before));
  run.EscToList();
  run.Leave();
}

void Flood(const char* vedigra, const char* samples, const Case& c, double limit) {
  bool garbage = c.name == "garbage";
  Run run(vedigra, samples, c.lying);
  if (garbage) {
    run.afterAnswers_ = Garbage(4096);
    run.WaitFor(kTitle, 0, 10, "the main screen");
    run.ReadFor(1.0);
    run.Type(kHome);  // the noise's letters may have moved the highlight
  }
  run.OpenPicture();
  run.ReadFor(0.2);
  std::size_t from = run.stream().size();
  run.Type(garbage ? Garbage(4096) : Paste(3000));
  // A person's Esc after the paste: a key that finds the keyboard's buffer
  // full is dropped, as on a PC.
  run.ReadFor(0.1);
  double escToList = run.EscToList();
  double megabytes = run.PeakMegabytes();
  // The keys that found the buffer full rang the bell, once.
  std::size_t bells = 0;
  for (std::size_t at = from; at < run.stream().size(); ++at) bells += run.stream()[at] == '\a';
  run.Leave();
  std::printf("%s: Esc to the list in %.0f ms; peak RSS %.1f MB; %zu bell\n",
              std::string(c.name).c_str(), escToList * 1000, megabytes, bells);
  if (escToList > limit)
    Fail("the list came back " + std::to_string(escToList * 1000) + " ms after Esc");
  if (bells != 1) Fail("the bell rang " + std::to_string(bells) + " times");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: %s VEDIGRA SAMPLES CASE [LIMIT_MS]\n", argv[0]);
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  char vedigra[4096];
  if (!realpath(argv[1], vedigra)) Fail(std::string("no ") + argv[1]);
  const char* samples = argv[2];
  double limit = (argc == 5 ? std::atof(argv[4]) : 2000) / 1000;
  for (const Case& c : kCases) {
    if (c.name != argv[3]) continue;
    if (c.name == "paste" || c.name == "garbage") {
      Flood(vedigra, samples, c, limit);
    } else if (c.name.rfind("largest-", 0) == 0) {
      Seen seen = ShowPicture(vedigra, samples, c.lying);
      std::printf("%s: peak RSS %.1f MB; the picture %s\n", argv[3], seen.megabytes,
                  Describe(seen.frame).c_str());
    } else if (c.name == "resize") {
      ResizeInThePicture(vedigra, samples, c);
    } else {
      CompareWithTwin(vedigra, samples, c);
    }
    std::printf("PASS\n");
    return 0;
  }
  Fail(std::string("no case ") + argv[3]);
}
