#pragma once

// The I/O port bus: byte reads and writes routed to the device that answers
// at the port. A port nobody answers reads FFh and ignores writes. The CPU's
// interrupt flag lives here too, since nothing else on this PC has a use for it.

#include <cstdint>
#include <vector>

namespace pc {

class Machine;

// A device on the bus.
class PortDevice {
 public:
  virtual uint8_t In(uint16_t port) = 0;
  virtual void Out(uint16_t port, uint8_t value) = 0;

 protected:
  ~PortDevice() = default;
};

struct PortAccess {
  uint16_t port;
  uint8_t value;
  bool write;
  friend bool operator==(const PortAccess&, const PortAccess&) = default;
};

class PortBus {
 public:
  explicit PortBus(Machine& machine);

  // The device answers at the ports first to last.
  void Connect(uint16_t first, uint16_t last, PortDevice& device);

  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);

  // CLI and STI.
  void DisableInterrupts();
  void EnableInterrupts();
  bool InterruptsEnabled() const { return interruptsEnabled_; }
  uint64_t InterruptDisables() const { return interruptDisables_; }

  // For tests that check the order of port accesses: while on, every In and
  // Out is appended to the log.
  void SetLogging(bool on) { logging_ = on; }
  const std::vector<PortAccess>& log() const { return log_; }
  void ClearLog() { log_.clear(); }

 private:
  struct Range {
    uint16_t first, last;
    PortDevice* device;
  };
  PortDevice* DeviceAt(uint16_t port) const;

  std::vector<Range> ranges_;
  bool interruptsEnabled_ = true;
  uint64_t interruptDisables_ = 0;
  bool logging_ = false;
  std::vector<PortAccess> log_;
};

}  // namespace pc
