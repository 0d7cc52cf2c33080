/*
 * Puts a keyboard query to the descriptor; any ioctl failure means no.
 */
#include "frontend/terminal/linux_console.h"

#include <linux/kd.h>
#include <sys/ioctl.h>

namespace frontend {

bool IsLinuxVirtualTerminal(int fd) {
  char type = 0;
  return ioctl(fd, KDGKBTYPE, &type) == 0;
}

}  // namespace frontend
