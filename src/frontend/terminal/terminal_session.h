#pragma once

// The terminal session: the terminal taken in raw mode on its alternate
// screen, and given back (the saved termios, the screen cleared and the
// main screen back, the cursor shown, SGR 0, kitty's keyboard mode popped
// if pushed) on every way out:
// CloseTerminal, exit(), SIGTERM, SIGHUP, SIGINT, SIGQUIT, a fault (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT), a stop (SIGTSTP; SIGCONT takes the
// terminal again), and through RestoreTerminalFromSignal the fault handler of
// a run, which replaces these handlers while the program runs.
//
// Raw mode: no ICANON, ECHO, ISIG, IEXTEN, IXON, ICRNL and the like, so that
// every key, Ctrl-C and Ctrl-Z included, arrives as bytes.
//
// There is one terminal: the session is module state.

#include <cstddef>
#include <string>
#include <string_view>

namespace frontend {

// Takes the terminal on the descriptors in raw mode, writing nothing yet:
// false, with the reason, when they are not a terminal or its modes cannot
// be set.
bool OpenTerminal(int input, int output, std::string& error);
// Turns to the alternate screen, without autowrap, the cursor hidden, the
// screen cleared; from then on the way out turns it all back.
void EnterFullScreen();
// Gives the terminal back; does nothing when it is not taken.
void CloseTerminal();
bool TerminalOpen();

int TerminalInput();
// Writes all of `bytes` while the terminal is taken (a terminal that went
// away, or was given back, drops them).
void WriteTerminal(std::string_view bytes);
// Writes what the terminal takes of `bytes` without waiting: the count
// taken (all of them where the terminal cannot be written without blocking,
// or has gone). The terminal takes no more while it is still drawing what
// it was sent: that is how much of a frame it has.
std::size_t WriteTerminalSome(std::string_view bytes);
// The descriptor to poll() for room after WriteTerminalSome took less than
// all; -1 when there is none.
int TerminalOutput();
// One read() of what waits (call it when poll() says there is input): the
// bytes read; `ended` when the terminal has gone (end of input, an error).
std::size_t ReadTerminal(char* buffer, std::size_t size, bool& ended);

// The terminal's size in cells and, where it says, pixels: 0 when unknown,
// or beyond what a screen can be (size_limits.h; pixels beyond it leave the
// cells, cells beyond it leave nothing).
struct TerminalSize {
  int columns = 0;
  int rows = 0;
  int pixelWidth = 0;
  int pixelHeight = 0;
};
TerminalSize QueryTerminalSize();
// A size as the window tells it, checked as QueryTerminalSize checks it.
TerminalSize PlausibleSize(const TerminalSize& told);

// Turns on kitty's keyboard mode 1 (Esc, Alt- and Ctrl-keys reported
// unambiguously as CSI u); the way out pops it.
void PushKittyKeyboard();

// Async-signal-safe: writes the prepared restore sequence and the saved
// termios. For fault handlers that end the process without unwinding.
void RestoreTerminalFromSignal();

}  // namespace frontend
