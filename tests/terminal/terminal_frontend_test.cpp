// The terminal frontend on a pseudo-terminal: the test holds the terminal's
// side (its answers, the keys typed) and reads everything the frontend writes.

#include "frontend/terminal/terminal_frontend.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "frontend/terminal/wake_pipe.h"
#include "platform/keystrokes.h"
#include "platform/machine/bios_firmware.h"
#include "platform/machine/hercules_card.h"
#include "platform/machine/machine.h"
#include "platform/machine/memory_space.h"

namespace frontend {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kTmuxAnswers = "\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c";
constexpr std::string_view kKittyAnswers = "\x1b[?0u\x1b[?62;c";

class TerminalFrontendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    terminal_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal_, 0);
    ASSERT_EQ(tcgetattr(terminal_, &before_), 0);
    Resize(80, 25);
    reader_ = std::thread([this] { ReadOutput(); });
  }

  void TearDown() override {
    machine_.reset();
    frontend_.reset();
    stop_ = true;
    reader_.join();
    close(terminal_);
    if (master_ >= 0) close(master_);
  }

  // Starts the frontend on a terminal that answers DA1 (and what comes
  // before it) with `answers`.
  void Start(std::string_view answers) {
    std::string error;
    ASSERT_TRUE(TryStart({std::string(answers)}, error)) << error;
    pc::MachineSetup setup;
    setup.frontend = frontend_.get();
    machine_ = std::make_unique<pc::Machine>(setup);
  }

  // The terminal answers the first DA1 with the first of `answers`, the
  // second with the second, and so on, and every later one (the questions
  // after frames) with a DA1 answer alone.
  bool TryStart(std::vector<std::string> answers, std::string& error) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      answers_ = std::move(answers);
      answered_ = 0;
      answerFrom_ = output_.size();
    }
    TerminalOptions options{terminal_, terminal_};
    if (virtualTerminal_) options.isVirtualTerminal = [](int) { return true; };
    frontend_ = std::make_unique<TerminalFrontend>(options);
    return frontend_->Start(error);
  }

  // The window as TIOCGWINSZ tells it, without pixels.
  void Resize(uint16_t columns, uint16_t rows) {
    winsize window = {rows, columns, 0, 0};
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &window), 0);
  }

  // The card switched to its 720x348 graphics page, the way the display does it.
  void ShowGraphics() {
    constexpr uint8_t kGraphicsCrtc[] = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02,
                                         0x57, 0x57, 0x02, 0x03, 0x00, 0x00};
    pc::HerculesCard& card = machine_->card();
    card.Out(0x3BF, pc::HerculesCard::kAllowGraphics | pc::HerculesCard::kEnablePage1);
    for (uint8_t i = 0; i < sizeof kGraphicsCrtc; ++i) {
      card.Out(0x3B4, i);
      card.Out(0x3B5, kGraphicsCrtc[i]);
    }
    card.Out(0x3B8, pc::HerculesCard::kGraphics | pc::HerculesCard::kVideoEnable);
  }

  // Page 0 in pseudo-random bytes: a sixel frame of some 200 KB.
  void FillPageWithNoise() {
    uint32_t state = 12345;
    for (uint32_t i = 0; i < 0x8000; ++i) {
      state = state * 1103515245 + 12345;
      *machine_->memory().Far(0xB000, static_cast<uint16_t>(i)) = static_cast<uint8_t>(state >> 16);
    }
  }

  void Type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  std::string Output() {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::lock_guard<std::mutex> lock(mutex_);
    return output_;
  }

  std::vector<uint16_t> TypedKeys() {
    std::vector<uint16_t> keys;
    while (machine_->KeyWaiting()) keys.push_back(machine_->bios().ReadKeystroke());
    return keys;
  }

  // What the graphics page of a page full of noise is drawn with.
  enum class Page { kBlocks, kBraille, kSixel, kNone };
  Page DrawnPage() {
    ShowGraphics();
    FillPageWithNoise();
    std::size_t before = Output().size();
    frontend_->PollKey(*machine_);
    std::string drawn = Output().substr(before);
    if (drawn.find("\x1bP") != std::string::npos) return Page::kSixel;
    if (drawn.find("\u2588") != std::string::npos || drawn.find("\u2580") != std::string::npos)
      return Page::kBlocks;
    for (const char* dots : {"\xe2\xa0", "\xe2\xa1", "\xe2\xa2", "\xe2\xa3"})
      if (drawn.find(dots) != std::string::npos) return Page::kBraille;
    return Page::kNone;
  }

  static int Count(const std::string& text, std::string_view part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
      ++count;
    return count;
  }

  // The tty check says a Linux VT (the test's pseudo-terminal is none).
  bool virtualTerminal_ = false;
  int master_ = -1;
  int terminal_ = -1;
  termios before_{};
  std::unique_ptr<TerminalFrontend> frontend_;
  std::unique_ptr<pc::Machine> machine_;
  // While set, the terminal reads nothing: a link that has stalled.
  std::atomic<bool> paused_ = false;

 private:
  void ReadOutput() {
    while (!stop_) {
      if (paused_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      pollfd ready = {master_, POLLIN, 0};
      if (poll(&ready, 1, 10) <= 0) continue;
      char bytes[4096];
      ssize_t count = read(master_, bytes, sizeof bytes);
      if (count <= 0) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      output_.append(bytes, static_cast<std::size_t>(count));
      // The questions after frames are answered with DA1 alone.
      for (std::size_t at = output_.find("\x1b[c", answerFrom_);
           at != std::string::npos && !answers_.empty(); at = output_.find("\x1b[c", answerFrom_)) {
        Type(answered_ < answers_.size() ? answers_[answered_] : std::string("\x1b[?1;2c"));
        ++answered_;
        answerFrom_ = at + 3;
      }
    }
  }

  std::thread reader_;
  std::atomic<bool> stop_ = false;
  std::mutex mutex_;
  std::string output_;
  std::vector<std::string> answers_;
  std::size_t answered_ = 0;
  std::size_t answerFrom_ = 0;
};

// TERM as a test sets it, put back afterwards.
class TermSetting {
 public:
  explicit TermSetting(const char* value) {
    const char* term = std::getenv("TERM");
    had_ = term != nullptr;
    if (had_) saved_ = term;
    value ? setenv("TERM", value, 1) : unsetenv("TERM");
  }
  ~TermSetting() { had_ ? setenv("TERM", saved_.c_str(), 1) : unsetenv("TERM"); }
  TermSetting(const TermSetting&) = delete;
  TermSetting& operator=(const TermSetting&) = delete;

 private:
  bool had_ = false;
  std::string saved_;
};

TEST(LinuxConsole, APseudoTerminalIsNoVirtualTerminal) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  EXPECT_FALSE(IsLinuxVirtualTerminal(master));
  close(master);
}

// The Linux console is told by its tty (through the seam, a VT) whatever
// TERM says: it gets blocks, is sent no APC query (it would print the text),
// and at the end is left cleared with the cursor home, as the PC's
// shut-down leaves its screen (the console has no alternate screen). st and
// alacritty answer its DA1 but are no VT: they get braille.
TEST_F(TerminalFrontendTest, TheLinuxConsoleIsToldByItsTty) {
  TermSetting term("xterm-256color");
  virtualTerminal_ = true;
  Start("\x1b[?6c");
  EXPECT_EQ(Output().find("\x1b_"), std::string::npos) << "no APC query";
  EXPECT_EQ(DrawnPage(), Page::kBlocks);
  std::size_t before = Output().size();
  frontend_->Stop();
  std::string ended = Output().substr(before);
  std::size_t clear = ended.find("\x1b[0m\x1b[H\x1b[2J");
  ASSERT_NE(clear, std::string::npos) << "the screen cleared, the cursor home";
  EXPECT_LT(clear, ended.find("\x1b[?1049l")) << "before the main screen comes back";
  EXPECT_EQ(ended.find_first_not_of(" ", ended.find("\x1b[?1049l") + 8), std::string::npos)
      << "nothing is drawn after it";
}

TEST_F(TerminalFrontendTest, TheConsolesAnswerWithoutItsTtyIsNotTheConsole) {
  struct Case {
    const char* terminal;
    const char* term;
    Page page;
  } cases[] = {
      {"st", "st-256color", Page::kBraille},
      {"alacritty", "alacritty", Page::kBraille},
      {"the Linux console over ssh", "linux", Page::kBlocks},
  };
  for (const Case& c : cases) {
    TermSetting term(c.term);
    Start("\x1b[?6c");
    EXPECT_TRUE(frontend_->answers().complete) << c.terminal;
    EXPECT_EQ(DrawnPage(), c.page) << c.terminal;
    machine_.reset();
    frontend_.reset();
  }
}

// Where there is an alternate screen the main screen comes back as it was:
// the clear is the alternate screen's.
TEST_F(TerminalFrontendTest, TheWayOutClearsTheScreenBeforeTheMainScreenComesBack) {
  Start(kTmuxAnswers);
  frontend_->PollKey(*machine_);
  std::size_t before = Output().size();
  frontend_->Stop();
  std::string ended = Output().substr(before);
  std::size_t clear = ended.find("\x1b[H\x1b[2J");
  ASSERT_NE(clear, std::string::npos);
  EXPECT_LT(clear, ended.find("\x1b[?1049l"));
}

// Behind the size notice nothing is seen: keys typed there are dropped, and
// once the terminal is large enough again they act as usual.
TEST_F(TerminalFrontendTest, KeysTypedBehindTheSizeNoticeAreDropped) {
  Resize(80, 24);
  Start(kTmuxAnswers);
  frontend_->PollKey(*machine_);
  EXPECT_NE(Output().find("this terminal is 80x24"), std::string::npos);
  Type("\r\x1b[Ba");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  for (int i = 0; i < 3; ++i) frontend_->PollKey(*machine_);
  frontend_->Delay(*machine_, 40);
  EXPECT_TRUE(TypedKeys().empty());
  Resize(80, 25);
  WakeFromSignal();
  frontend_->PollKey(*machine_);
  Type("b");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  frontend_->PollKey(*machine_);
  EXPECT_EQ(TypedKeys(), std::vector<uint16_t>{keystroke::Letter('b')});
}

// A maximised xterm: 200x60 cells of 9x19 pixels, whose sixel images may be
// 1000x1000 at most (XTSMGRAPHICS's answer): the page is the largest 4:3
// within it, centred; a terminal that does not answer gets the whole box.
TEST_F(TerminalFrontendTest, TheSixelImageKeepsWithinTheLargestTheTerminalShows) {
  winsize window = {60, 200, 1800, 1140};
  ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &window), 0);
  Start("\x1b[?2;0;1000;1000S\x1b[?63;1;2;4;6c");
  EXPECT_NE(Output().find("\x1b[?2;1;0S"), std::string::npos) << "asked";
  ASSERT_EQ(DrawnPage(), Page::kSixel);
  // 1000x750, centred to the nearest cell: at (396, 190), column 44, row 10.
  EXPECT_NE(Output().find("\x1b[11;45H\x1bP9;0q\"1;1;1000;750"), std::string::npos);
  machine_.reset();
  frontend_.reset();

  Start("\x1b[?63;1;2;4;6c");
  ASSERT_EQ(DrawnPage(), Page::kSixel);
  EXPECT_NE(Output().find("\"1;1;1494;1120"), std::string::npos);  // from x = 153, column 17
}

TEST_F(TerminalFrontendTest, KittysKeyboardModeIsPushedWhenAnsweredAndPoppedOnTheWayOut) {
  Start(kKittyAnswers);
  EXPECT_TRUE(frontend_->answers().complete);
  EXPECT_TRUE(frontend_->answers().kittyKeyboard);
  std::string started = Output();
  EXPECT_NE(started.find("\x1b[?1049h"), std::string::npos);
  std::size_t keyboardQuestion = started.find("\x1b[?u");
  std::size_t deviceAttributes = started.find("\x1b[c");
  EXPECT_NE(keyboardQuestion, std::string::npos);
  EXPECT_NE(deviceAttributes, std::string::npos);
  EXPECT_LT(keyboardQuestion, deviceAttributes);
  EXPECT_NE(started.find("\x1b[>1u"), std::string::npos);
  frontend_->Stop();
  std::string ended = Output().substr(started.size());
  EXPECT_NE(ended.find("\x1b[<u"), std::string::npos);
  EXPECT_NE(ended.find("\x1b[?25h"), std::string::npos);
  EXPECT_NE(ended.find("\x1b[?1049l"), std::string::npos);
  termios after;
  ASSERT_EQ(tcgetattr(terminal_, &after), 0);
  EXPECT_EQ(after.c_iflag, before_.c_iflag);
  EXPECT_EQ(after.c_oflag, before_.c_oflag);
  EXPECT_EQ(after.c_cflag, before_.c_cflag);
  EXPECT_EQ(after.c_lflag, before_.c_lflag);
  EXPECT_EQ(std::memcmp(after.c_cc, before_.c_cc, sizeof after.c_cc), 0);
}

TEST_F(TerminalFrontendTest, NoKittyModeWhereTheTerminalDoesNotAnswer) {
  Start(kTmuxAnswers);
  EXPECT_TRUE(frontend_->answers().complete);
  EXPECT_FALSE(frontend_->answers().kittyKeyboard);
  frontend_->Stop();
  std::string output = Output();
  EXPECT_EQ(output.find("\x1b[>1u"), std::string::npos);
  EXPECT_EQ(output.find("\x1b[<u"), std::string::npos);
}

TEST_F(TerminalFrontendTest, TheModesAreRaw) {
  Start(kTmuxAnswers);
  termios raw;
  ASSERT_EQ(tcgetattr(terminal_, &raw), 0);
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);
}

TEST_F(TerminalFrontendTest, KeysTypedDuringStartUpAreKept) {
  Start(std::string("a") + std::string(kTmuxAnswers) + "b");
  frontend_->PollKey(*machine_);
  EXPECT_EQ(TypedKeys(), (std::vector<uint16_t>{keystroke::Letter('a'), keystroke::Letter('b')}));
}

TEST_F(TerminalFrontendTest, AwaitKeyWaitsForAKeyAndALoneEscIsTheEscKey) {
  Start(kTmuxAnswers);
  // Timed from before the typist starts its 100 ms: a head start of the
  // typist must not make the wait look shorter than it is.
  Clock::time_point start = Clock::now();
  std::thread typist([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Type("\x1b");
  });
  frontend_->AwaitKey(*machine_);
  auto waited = Clock::now() - start;
  typist.join();
  // The decoder counts whole milliseconds of the clock: the ESC's arrival is
  // rounded down, so the silence it waits for may be up to one short.
  EXPECT_GE(waited, std::chrono::milliseconds(100 + KeyDecoder::kLoneEscMilliseconds - 1));
  EXPECT_EQ(TypedKeys(), std::vector<uint16_t>{keystroke::kEsc});
}

TEST_F(TerminalFrontendTest, ADelayLastsAndKeysTypedMeanwhileReachTheBuffer) {
  Start(kTmuxAnswers);
  std::thread typist([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    Type("\x1b[A");
  });
  Clock::time_point start = Clock::now();
  frontend_->Delay(*machine_, 150);
  auto waited = Clock::now() - start;
  typist.join();
  EXPECT_GE(waited, std::chrono::milliseconds(150));
  EXPECT_EQ(TypedKeys(), std::vector<uint16_t>{keystroke::kUp});
}

TEST_F(TerminalFrontendTest, ATonePlaysTheBellOnce) {
  Start(kTmuxAnswers);
  int before = Count(Output(), "\a");
  frontend_->ToneOn(*machine_, 880);
  frontend_->ToneOn(*machine_, 440);
  frontend_->ToneOff(*machine_);
  frontend_->ToneOn(*machine_, 880);
  frontend_->ToneOff(*machine_);
  EXPECT_EQ(Count(Output(), "\a") - before, 2);
}

// A burst of keys fills the BIOS buffer (15) and the few the frontend holds
// (4), which go in as the program reads; the rest are dropped, with one bell.
TEST_F(TerminalFrontendTest, KeysBeyondAFullBufferAreDroppedWithOneBell) {
  Start(kTmuxAnswers);
  frontend_->PollKey(*machine_);
  int bells = Count(Output(), "\a");
  for (int burst = 0; burst < 2; ++burst) {
    Type(std::string(40, 'x'));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::size_t typed = 0;
    for (int i = 0; i < 10; ++i) {
      frontend_->PollKey(*machine_);
      typed += TypedKeys().size();
    }
    EXPECT_EQ(typed, 15u + pc::kHeldKeys);
  }
  EXPECT_EQ(Count(Output(), "\a") - bells, 1) << "one bell for the burst";
  Type("y");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  frontend_->PollKey(*machine_);
  EXPECT_EQ(TypedKeys(), std::vector<uint16_t>{keystroke::Letter('y')});
}

TEST_F(TerminalFrontendTest, TheScreenIsDrawnWhenTheProgramWaits) {
  Start(kTmuxAnswers);
  std::size_t before = Output().size();
  frontend_->PollKey(*machine_);
  std::string drawn = Output().substr(before);
  EXPECT_NE(drawn.find("\x1b[2J"), std::string::npos);  // the first picture is drawn whole
  before += drawn.size();
  frontend_->PollKey(*machine_);
  EXPECT_EQ(Output().size(), before) << "an unchanged screen is not drawn again";
}

// xterm without window pixels: the cell size comes from the text area of
// 1080x760 pixels by the 120x40 cells it had when asked, 9x19, and stays so
// when the window shrinks.
TEST_F(TerminalFrontendTest, TheCellSizeFromTheTextAreaOutlastsAResize) {
  Resize(120, 40);
  Start("\x1b[4;760;1080t\x1b[?63;1;2;4;6c");
  ShowGraphics();
  frontend_->PollKey(*machine_);
  std::size_t before = Output().size();
  Resize(100, 35);
  WakeFromSignal();
  frontend_->PollKey(*machine_);
  frontend_->PollKey(*machine_);
  // 861x645 in the 900x646 pixels above the last row, 19 pixels in: the
  // image starts at column 2 with a margin of 1 pixel.
  EXPECT_NE(Output().find("\x1bP9;0q\"1;1;862;645", before), std::string::npos);
}

// The terminal of a slow link: 100x35 cells of 9x19 pixels that show sixel.
constexpr std::string_view kSixelAnswers = "\x1b[?63;1;2;4;6c";

// A frame the terminal has not taken yet holds the next ones back: the
// pictures meanwhile are dropped, keys are still read, and once the frame
// has gone the next one is the latest picture.
TEST_F(TerminalFrontendTest, AFrameTheTerminalHasNotTakenHoldsTheNextOnesBack) {
  winsize window = {35, 100, 900, 665};
  ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &window), 0);
  Start(kSixelAnswers);
  ShowGraphics();
  FillPageWithNoise();
  paused_ = true;
  frontend_->PollKey(*machine_);  // the first frame: more than the link holds
  for (int row = 0; row < 10; ++row) {
    *machine_->memory().Far(0xB000, static_cast<uint16_t>(row * 90)) = 0xFF;  // pictures move on
    frontend_->PollKey(*machine_);
  }
  Type("a");
  frontend_->PollKey(*machine_);
  frontend_->PollKey(*machine_);
  EXPECT_EQ(TypedKeys(), (std::vector<uint16_t>{keystroke::Letter('a')})) << "read while stalled";
  paused_ = false;
  for (int i = 0; i < 20; ++i) frontend_->PollKey(*machine_);
  std::string output = Output();
  // Each frame's first image stands at the page's top left cell (a frame may
  // go as several images, a row of cells each at least, on a slow link).
  constexpr std::string_view kFrameStart = "\x1b[1;3H\x1bP";
  EXPECT_EQ(Count(output, kFrameStart), 2) << "the first frame, then the latest only";
  // The second is the last picture's, as the page draws it afresh: its
  // first image holds the first bands of the whole image.
  auto picture = std::make_unique<pc::MonitorPicture>();
  machine_->ScanOut(*picture);
  graphics::GraphicsPage page;
  page.Configure(graphics::GraphicsProtocol::kSixel, {100, 35, 9, 19});
  std::string latest;
  page.Draw(picture->graphics, latest);
  ASSERT_GT(latest.size(), 100000u) << "a frame larger than what the pseudo-terminal holds";
  constexpr std::string_view kPalette = "#0;2;0;0;0";
  std::size_t second = output.find(kPalette, output.rfind(kFrameStart));
  std::size_t end = output.find("\x1b\\", second);
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(output.substr(second, end - second),
            latest.substr(latest.find(kPalette)).substr(0, end - second));
}

// Back to the text screen, a sixel frame still going out is cut short: ST
// ends it where it stands, and the text screen follows at once.
TEST_F(TerminalFrontendTest, LeavingGraphicsCutsASixelFrameShort) {
  winsize window = {35, 100, 900, 665};
  ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &window), 0);
  Start(kSixelAnswers);
  ShowGraphics();
  FillPageWithNoise();
  frontend_->PollKey(*machine_);
  std::size_t whole = Output().size();
  paused_ = true;
  *machine_->memory().Far(0xB000, 0) = 0xFF;
  frontend_->PollKey(*machine_);
  machine_->bios().SetVideoMode(7);
  frontend_->PollKey(*machine_);
  paused_ = false;
  for (int i = 0; i < 10; ++i) frontend_->PollKey(*machine_);
  std::string output = Output();
  std::size_t second = output.find("\x1bP", whole);
  ASSERT_NE(second, std::string::npos);
  std::size_t text = output.find("\x1b[2J", second);
  ASSERT_NE(text, std::string::npos) << "the text screen follows";
  EXPECT_LT(text - second, whole / 2) << "the frame was cut short";
  EXPECT_NE(output.rfind("\x1b\\\x1b[?2026l", text), std::string::npos) << "ended by ST";
}

// A window without a size (a serial line) is asked for it, and nothing but
// that question reaches a terminal that cannot answer it.
TEST_F(TerminalFrontendTest, ATerminalWithoutASizeIsAskedForOne) {
  Resize(0, 0);
  std::string error;
  ASSERT_TRUE(TryStart({"\x1b[8;20;60t\x1b[?1;2c", std::string(kTmuxAnswers)}, error)) << error;
  pc::MachineSetup setup;
  setup.frontend = frontend_.get();
  machine_ = std::make_unique<pc::Machine>(setup);
  frontend_->PollKey(*machine_);
  EXPECT_EQ(Output().find("\x1b[18t\x1b[c"), 0u) << "the size is asked first";
  EXPECT_NE(Output().find("this terminal is 60x20"), std::string::npos);
}

// More cells than a screen can have is no size: the terminal is asked.
TEST_F(TerminalFrontendTest, AWindowLargerThanAnyScreenIsAskedForItsSize) {
  Resize(65535, 65535);
  std::string error;
  ASSERT_TRUE(TryStart({"\x1b[8;20;60t\x1b[?1;2c", std::string(kTmuxAnswers)}, error)) << error;
  pc::MachineSetup setup;
  setup.frontend = frontend_.get();
  machine_ = std::make_unique<pc::Machine>(setup);
  frontend_->PollKey(*machine_);
  EXPECT_EQ(Output().find("\x1b[18t\x1b[c"), 0u) << "the size is asked first";
  EXPECT_NE(Output().find("this terminal is 60x20"), std::string::npos);
}

// A resize to what no screen can be is as if it had not come: the screen
// is drawn again, as it was.
TEST_F(TerminalFrontendTest, AResizeBeyondAnyScreenKeepsTheSize) {
  Resize(100, 35);
  Start(kTmuxAnswers);
  std::size_t before = Output().size();
  frontend_->PollKey(*machine_);
  std::string drawn = Output().substr(before);
  ASSERT_NE(drawn.find("\x1b[2J"), std::string::npos);
  Resize(65535, 65535);
  WakeFromSignal();
  before += drawn.size();
  frontend_->PollKey(*machine_);
  EXPECT_EQ(Output().substr(before), drawn);
}

// qterminal starts the program before it sizes the window (some 50 ms
// later) and does not answer the size question: by the end of the question's
// wait the window has its size, and the program starts.
TEST_F(TerminalFrontendTest, AWindowSizedWhileTheSizeQuestionWaitsIsTaken) {
  Resize(0, 0);
  std::thread sizer([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Resize(80, 25);
  });
  std::string error;
  bool started = TryStart({"", std::string(kTmuxAnswers)}, error);
  sizer.join();
  ASSERT_TRUE(started) << error;
  pc::MachineSetup setup;
  setup.frontend = frontend_.get();
  machine_ = std::make_unique<pc::Machine>(setup);
  frontend_->PollKey(*machine_);
  EXPECT_EQ(Output().find("needs at least"), std::string::npos);
}

TEST_F(TerminalFrontendTest, ATerminalThatCannotShowTheScreenIsGivenNothingButTheQuestion) {
  Resize(0, 0);
  std::string error;
  EXPECT_FALSE(TryStart({"\x1b[?1;2c"}, error));
  EXPECT_NE(error.find("no size"), std::string::npos) << error;
  EXPECT_EQ(Output(), "\x1b[18t\x1b[c");
  termios after;
  ASSERT_EQ(tcgetattr(terminal_, &after), 0);
  EXPECT_EQ(after.c_lflag, before_.c_lflag);

  Resize(80, 25);
  const char* term = std::getenv("TERM");
  std::string saved = term ? term : "";
  setenv("TERM", "dumb", 1);
  EXPECT_FALSE(TryStart({"\x1b[?1;2c"}, error));
  term ? setenv("TERM", saved.c_str(), 1) : unsetenv("TERM");
  EXPECT_NE(error.find("TERM=dumb"), std::string::npos) << error;
  EXPECT_EQ(Output(), "\x1b[18t\x1b[c") << "nothing more was written";
}

TEST_F(TerminalFrontendTest, AwaitKeyEndsTheRunWhenTheTerminalHasGone) {
  Start(kTmuxAnswers);
  close(master_);
  master_ = -1;
  EXPECT_THROW(frontend_->AwaitKey(*machine_), pc::RunAborted);
}

TEST_F(TerminalFrontendTest, PollingEndsTheRunWhenTheTerminalHasGone) {
  Start(kTmuxAnswers);
  close(master_);
  master_ = -1;
  EXPECT_THROW(
      {
        for (int i = 0; i < 10; ++i) frontend_->PollKey(*machine_);
      },
      pc::RunAborted);
}

}  // namespace
}  // namespace frontend
