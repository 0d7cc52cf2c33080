#pragma once

// The colour adapter's status register at 3DAh. No colour adapter drives a
// display here, but the port answers so that snow-free copying works: the
// display-enable bit 0 and the vertical retrace bit 3 change from read to
// read, so every wait loop on them ends after a read or two.

#include <cstdint>

#include "platform/machine/port_bus.h"

namespace pc {

class Machine;

class ColourStatusPort final : public PortDevice {
 public:
  static constexpr uint16_t kPort = 0x3DA;

  explicit ColourStatusPort(Machine& machine);

  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;

  uint64_t reads() const { return reads_; }

 private:
  uint64_t reads_ = 0;
};

}  // namespace pc
