#include "platform/machine/host_drives.h"

#include "platform/machine/machine.h"

namespace pc {

HostDrives::HostDrives(Machine& machine) : machine_(machine) {}
HostDrives::~HostDrives() = default;

}  // namespace pc
