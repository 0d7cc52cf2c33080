#include "platform/machine/dos_kernel.h"

#include "platform/machine/machine.h"

namespace pc {

DosKernel::DosKernel(Machine& machine) : machine_(machine) {}
DosKernel::~DosKernel() = default;

}  // namespace pc
