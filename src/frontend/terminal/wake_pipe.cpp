/*
 * Turns signals into input that poll() can wait for: a handler writes a byte, and draining the
 * pipe tells whether any came. Several signals before a drain count as one wake.
 */
#include "frontend/terminal/wake_pipe.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace frontend {

namespace {

int pipeEnds[2] = {-1, -1};
struct sigaction previousWinch;

void OnWindowChange(int) { WakeFromSignal(); }

}  // namespace

bool OpenWakePipe() {
  if (pipeEnds[0] >= 0) return true;
  // Without O_NONBLOCK the drain would hang on the empty pipe, and a handler on a full one.
  if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
    pipeEnds[0] = pipeEnds[1] = -1;
    return false;
  }
  struct sigaction action = {};
  action.sa_handler = OnWindowChange;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, &previousWinch);
  return true;
}

void CloseWakePipe() {
  if (pipeEnds[0] < 0) return;
  // The handler goes first, so that no window change writes to a closed descriptor.
  sigaction(SIGWINCH, &previousWinch, nullptr);
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  pipeEnds[0] = pipeEnds[1] = -1;
}

int WakePipeInput() { return pipeEnds[0]; }

bool DrainWakePipe() {
  bool woken = false;
  char bytes[64];
  while (pipeEnds[0] >= 0 && read(pipeEnds[0], bytes, sizeof bytes) > 0) woken = true;
  return woken;
}

void WakeFromSignal() {
  // The interrupted code may be about to read errno, which write() can change.
  int savedErrno = errno;
  if (pipeEnds[1] >= 0) {
    char byte = 1;
    ssize_t ignored = write(pipeEnds[1], &byte, 1);  // a full pipe is awake already
    (void)ignored;
  }
  errno = savedErrno;
}

}  // namespace frontend
