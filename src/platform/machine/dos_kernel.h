#pragma once

// DOS: file handles, directory searches, current directories, memory blocks,
// Ctrl-Break checking. Files and directories live on the host drives.

#include <cstdint>

#include "platform/dos.h"

namespace pc {

class Machine;

class DosKernel {
 public:
  explicit DosKernel(Machine& machine);
  ~DosKernel();

 private:
  Machine& machine_;
};

}  // namespace pc
