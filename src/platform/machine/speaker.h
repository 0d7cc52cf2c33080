#pragma once

// The PC speaker: channel 2 of the interval timer (count at 42h, control word
// at 43h) and the system control port 61h (bit 0 gates the timer, bit 1
// connects it to the speaker). The frontend hears ToneOn when the speaker
// starts sounding or changes pitch, and ToneOff when it falls silent.

#include <cstdint>

#include "platform/machine/port_bus.h"

namespace pc {

class Machine;

class Speaker final : public PortDevice {
 public:
  static constexpr uint32_t kTimerHertz = 1193182;
  static constexpr uint16_t kCountPort = 0x42;
  static constexpr uint16_t kTimerControlPort = 0x43;
  static constexpr uint16_t kSystemControlPort = 0x61;
  // System control port bits.
  static constexpr uint8_t kGate = 0x01;
  static constexpr uint8_t kSpeakerData = 0x02;

  explicit Speaker(Machine& machine);

  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;

  // The count as the timer counts it: 0 stands for 65536.
  uint32_t Divisor() const { return count_ ? count_ : 0x10000; }
  bool Sounding() const { return soundingHertz_ != 0; }
  uint8_t Control() const { return control_; }

 private:
  void WriteControl(uint8_t value);
  void WriteCount(uint8_t value);
  uint8_t ReadCount();
  void Update();

  Machine& machine_;
  uint8_t control_ = 0;     // port 61h, bits 0-1
  uint8_t accessMode_ = 3;  // 1 low byte, 2 high byte, 3 low then high
  uint8_t timerMode_ = 3;
  bool highByteNext_ = false;
  bool countLoaded_ = false;
  uint16_t count_ = 0;
  bool latched_ = false;
  uint16_t latch_ = 0;
  bool readHighNext_ = false;
  uint8_t refreshToggle_ = 0;
  uint32_t soundingHertz_ = 0;
};

}  // namespace pc
