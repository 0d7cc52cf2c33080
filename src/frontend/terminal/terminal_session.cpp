#include "frontend/terminal/terminal_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "frontend/terminal/size_limits.h"
#include "frontend/terminal/wake_pipe.h"

namespace frontend {

namespace {

// Alternate screen, no autowrap (the bottom-right cell never scrolls),
// cursor hidden, screen cleared.
constexpr std::string_view kEnterSequence = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[0m\x1b[H\x1b[2J";
// Any string ended (an image cut short), any synchronized update ended,
// SGR 0, the screen cleared and the cursor home, autowrap on, cursor shown,
// main screen. A terminal without an alternate screen (the Linux console,
// GNU screen unless altscreen is on, xterm with titeInhibit) is left so, as
// the PC's shut-down leaves its screen; elsewhere the main screen comes
// back over the cleared alternate one.
constexpr std::string_view kRestoreSequence =
    "\x1b\\\x1b[?2026l\x1b[0m\x1b[H\x1b[2J\x1b[?7h\x1b[?25h\x1b[?1049l";
constexpr std::string_view kKittyKeyboardPush = "\x1b[>1u";
constexpr std::string_view kKittyKeyboardPop = "\x1b[<u";

// Outside a run (and for the signals a run does not trap) these end the
// process: the terminal is given back first, then the default action.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                  SIGBUS,  SIGFPE, SIGILL, SIGABRT};
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// Everything a signal handler needs, prepared while the terminal is taken.
int inputFd = -1;
int outputFd = -1;
int frameFd = -1;  // the terminal opened anew without blocking, for frames; -1: none
termios savedModes;
termios rawModes;
volatile sig_atomic_t taken = 0;
char restoreBytes[64];
volatile sig_atomic_t restoreLength = 0;
static_assert(kKittyKeyboardPop.size() + kRestoreSequence.size() <= sizeof restoreBytes);
volatile sig_atomic_t entered = 0;  // the full screen is on: the way out turns it off
volatile sig_atomic_t kittyKeyboardPushed = 0;
struct sigaction previousEnding[std::size(kEndingSignals)];
struct sigaction previousStop[std::size(kStopSignals)];
struct sigaction previousContinue;
bool atExitRegistered = false;

void WriteAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    ssize_t written = write(fd, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // the terminal went away
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

// Before the full screen is entered the way out writes nothing.
void PrepareRestore() {
  std::size_t length = 0;
  if (kittyKeyboardPushed) {
    std::memcpy(restoreBytes, kKittyKeyboardPop.data(), kKittyKeyboardPop.size());
    length = kKittyKeyboardPop.size();
  }
  if (entered) {
    std::memcpy(restoreBytes + length, kRestoreSequence.data(), kRestoreSequence.size());
    length += kRestoreSequence.size();
  }
  restoreLength = static_cast<sig_atomic_t>(length);
}

// Async-signal-safe: write() and tcsetattr() only.
void GiveBack() {
  int savedErrno = errno;
  WriteAll(outputFd, restoreBytes, static_cast<std::size_t>(restoreLength));
  // TCSAFLUSH: late answers of the terminal are not left for the shell to read.
  tcsetattr(inputFd, TCSAFLUSH, &savedModes);
  errno = savedErrno;
}

void TakeAgain() {
  int savedErrno = errno;
  tcsetattr(inputFd, TCSAFLUSH, &rawModes);
  if (entered) WriteAll(outputFd, kEnterSequence.data(), kEnterSequence.size());
  if (kittyKeyboardPushed) WriteAll(outputFd, kKittyKeyboardPush.data(), kKittyKeyboardPush.size());
  errno = savedErrno;
}

void OnEndingSignal(int signal) {
  RestoreTerminalFromSignal();
  raise(signal);  // SA_RESETHAND and SA_NODEFER: the default action, at once
}

void OnStopSignal(int) {
  if (taken) GiveBack();
  kill(getpid(), SIGSTOP);
  // Continued: OnContinue has taken the terminal again.
}

void OnContinue(int) {
  if (!taken) return;
  TakeAgain();
  WakeFromSignal();  // the frontend redraws everything
}

void RestoreAtExit() { CloseTerminal(); }

void Install(int signal, void (*handler)(int), int flags, struct sigaction& previous) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, &previous);
}

void BlockSignals(bool block) {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) sigaddset(&set, signal);
  for (int signal : kStopSignals) sigaddset(&set, signal);
  sigaddset(&set, SIGCONT);
  sigprocmask(block ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

termios RawModes(const termios& modes) {
  termios raw = modes;
  raw.c_iflag &=
      ~tcflag_t{IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF};
  raw.c_oflag &= ~tcflag_t{OPOST};
  raw.c_lflag &= ~tcflag_t{ECHO | ECHONL | ICANON | ISIG | IEXTEN};
  raw.c_cflag &= ~tcflag_t{CSIZE | PARENB};
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

}  // namespace

bool OpenTerminal(int input, int output, std::string& error) {
  if (taken) return true;
  if (!isatty(input) || !isatty(output)) {
    error = "standard input and output must be a terminal";
    return false;
  }
  if (tcgetattr(input, &savedModes) != 0) {
    error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
    return false;
  }
  if (!OpenWakePipe()) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  inputFd = input;
  outputFd = output;
  // A descriptor of its own, so that the non-blocking mode is never the
  // shell's (a flag set on `output` would be shared with it).
  const char* name = ttyname(output);
  frameFd = name ? open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
  rawModes = RawModes(savedModes);
  entered = 0;
  kittyKeyboardPushed = 0;
  PrepareRestore();

  BlockSignals(true);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
    Install(kEndingSignals[i], OnEndingSignal, static_cast<int>(SA_RESETHAND | SA_NODEFER),
            previousEnding[i]);
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
    Install(kStopSignals[i], OnStopSignal, SA_RESTART, previousStop[i]);
  Install(SIGCONT, OnContinue, SA_RESTART, previousContinue);
  if (!atExitRegistered) {
    std::atexit(RestoreAtExit);
    atExitRegistered = true;
  }
  // TCSANOW: keys typed before the start are kept for the program.
  if (tcsetattr(input, TCSANOW, &rawModes) != 0) {
    error = std::string("cannot set the terminal's modes: ") + std::strerror(errno);
    BlockSignals(false);
    CloseTerminal();
    return false;
  }
  taken = 1;
  BlockSignals(false);
  return true;
}

void EnterFullScreen() {
  if (!taken || entered) return;
  BlockSignals(true);
  WriteTerminal(kEnterSequence);
  entered = 1;
  PrepareRestore();
  BlockSignals(false);
}

void CloseTerminal() {
  if (inputFd < 0) return;
  BlockSignals(true);
  if (taken) GiveBack();
  taken = 0;
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
    sigaction(kEndingSignals[i], &previousEnding[i], nullptr);
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
    sigaction(kStopSignals[i], &previousStop[i], nullptr);
  sigaction(SIGCONT, &previousContinue, nullptr);
  CloseWakePipe();
  if (frameFd >= 0) close(frameFd);
  inputFd = outputFd = frameFd = -1;
  BlockSignals(false);
}

bool TerminalOpen() { return taken != 0; }

int TerminalInput() { return inputFd; }

void WriteTerminal(std::string_view bytes) {
  if (taken) WriteAll(outputFd, bytes.data(), bytes.size());
}

std::size_t WriteTerminalSome(std::string_view bytes) {
  if (!taken) return bytes.size();
  if (frameFd < 0) {
    WriteAll(outputFd, bytes.data(), bytes.size());
    return bytes.size();
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    ssize_t count = write(frameFd, bytes.data() + written, bytes.size() - written);
    if (count > 0) {
      written += static_cast<std::size_t>(count);
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else if (count < 0 && errno == EAGAIN) {
      break;
    } else {
      return bytes.size();  // the terminal went away
    }
  }
  return written;
}

int TerminalOutput() { return taken ? frameFd : -1; }

std::size_t ReadTerminal(char* buffer, std::size_t size, bool& ended) {
  ssize_t count = read(inputFd, buffer, size);
  if (count > 0) return static_cast<std::size_t>(count);
  ended = count == 0 || (errno != EINTR && errno != EAGAIN);
  return 0;
}

TerminalSize QueryTerminalSize() {
  winsize window = {};
  if (outputFd < 0 || ioctl(outputFd, TIOCGWINSZ, &window) != 0) return {};
  return PlausibleSize({window.ws_col, window.ws_row, window.ws_xpixel, window.ws_ypixel});
}

TerminalSize PlausibleSize(const TerminalSize& told) {
  if (!PlausibleCells(told.columns, told.rows)) return {};
  TerminalSize size = told;
  if (!PlausibleWindowPixels(told.pixelWidth, told.pixelHeight))
    size.pixelWidth = size.pixelHeight = 0;
  return size;
}

void PushKittyKeyboard() {
  if (!taken || kittyKeyboardPushed) return;
  BlockSignals(true);
  WriteTerminal(kKittyKeyboardPush);
  kittyKeyboardPushed = 1;
  PrepareRestore();
  BlockSignals(false);
}

void RestoreTerminalFromSignal() {
  if (!taken) return;
  taken = 0;
  GiveBack();
}

}  // namespace frontend
