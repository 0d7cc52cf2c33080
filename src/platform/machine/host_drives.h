#pragma once

// Which DOS drive is which host directory, DOS 8.3 names for host names and
// the way back from a DOS path to the one host file.

#include <string>

namespace pc {

class Machine;

class HostDrives {
 public:
  explicit HostDrives(Machine& machine);
  ~HostDrives();

 private:
  Machine& machine_;
};

}  // namespace pc
