#pragma once

// Whether the terminal is a virtual terminal of the Linux console, told by
// the tty itself: only a VT answers KDGKBTYPE (the type of its keyboard).
// TERM can be lost on the way (su, sudo, a container), and the console's
// DA1 answer is also st's and alacritty's.

namespace frontend {

bool IsLinuxVirtualTerminal(int fd);

// The check as the frontend makes it: a seam, so that tests can be a VT.
using VirtualTerminalCheck = bool (*)(int fd);

}  // namespace frontend
