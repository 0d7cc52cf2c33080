/*
 * Sends each byte access to the device connected at its port, and keeps the interrupt flag and an
 * optional access log alongside.
 */
#include "platform/machine/port_bus.h"

#include "platform/machine/machine.h"

namespace pc {

PortBus::PortBus(Machine&) {}

void PortBus::Connect(uint16_t first, uint16_t last, PortDevice& device) {
  ranges_.push_back({first, last, &device});
}

PortDevice* PortBus::DeviceAt(uint16_t port) const {
  // Ranges are tried in the order they were connected, so where two overlap the earlier one
  // answers.
  for (const Range& range : ranges_)
    if (port >= range.first && port <= range.last) return range.device;
  return nullptr;
}

uint8_t PortBus::In(uint16_t port) {
  PortDevice* device = DeviceAt(port);
  uint8_t value = device ? device->In(port) : 0xFF;
  if (logging_) log_.push_back({port, value, false});
  return value;
}

void PortBus::Out(uint16_t port, uint8_t value) {
  // Logged before the device acts, so any port access the device makes in response comes later in
  // the log.
  if (logging_) log_.push_back({port, value, true});
  if (PortDevice* device = DeviceAt(port)) device->Out(port, value);
}

void PortBus::DisableInterrupts() {
  interruptsEnabled_ = false;
  ++interruptDisables_;
}

void PortBus::EnableInterrupts() { interruptsEnabled_ = true; }

}  // namespace pc
