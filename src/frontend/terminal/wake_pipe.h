#pragma once

// The self-pipe that wakes the frontend's waits when a signal says the
// terminal changed: SIGWINCH (resized) and SIGCONT (continued after a stop,
// the terminal taken back).

namespace frontend {

// Opens the pipe and installs the SIGWINCH handler; the previous handler
// comes back with CloseWakePipe.
bool OpenWakePipe();
void CloseWakePipe();
// The end to poll(); -1 when closed.
int WakePipeInput();
// Empties the pipe: whether anything had woken it.
bool DrainWakePipe();
// Async-signal-safe.
void WakeFromSignal();

}  // namespace frontend
