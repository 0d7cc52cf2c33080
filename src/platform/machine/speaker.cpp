#include "platform/machine/speaker.h"

#include "platform/frontend.h"
#include "platform/machine/machine.h"

namespace pc {

namespace {

constexpr uint8_t kChannel2 = 0x80;  // control word bits 6-7 = 10
// Port 61h bit 4 flips with every memory refresh; programs time short waits on it.
constexpr uint8_t kRefreshBit = 0x10;

// Modes 2 (rate generator) and 3 (square wave) repeat and so sound; the
// one-shot modes give a click at most.
bool Repeats(uint8_t mode) { return (mode & 3) == 2 || (mode & 3) == 3; }

}  // namespace

Speaker::Speaker(Machine& machine) : machine_(machine) {
  machine.ports().Connect(kCountPort, kTimerControlPort, *this);
  machine.ports().Connect(kSystemControlPort, kSystemControlPort, *this);
}

uint8_t Speaker::In(uint16_t port) {
  if (port == kCountPort) return ReadCount();
  if (port == kSystemControlPort) {
    refreshToggle_ ^= kRefreshBit;
    return static_cast<uint8_t>(control_ | refreshToggle_);
  }
  return 0xFF;
}

void Speaker::Out(uint16_t port, uint8_t value) {
  if (port == kCountPort) {
    WriteCount(value);
  } else if (port == kTimerControlPort) {
    if ((value & 0xC0) == kChannel2) WriteControl(value);
  } else if (port == kSystemControlPort) {
    control_ = value & (kGate | kSpeakerData);
  }
  Update();
}

void Speaker::WriteControl(uint8_t value) {
  uint8_t access = (value >> 4) & 3;
  if (access == 0) {  // counter latch command
    latched_ = true;
    latch_ = count_;
    readHighNext_ = false;
    return;
  }
  accessMode_ = access;
  timerMode_ = (value >> 1) & 7;
  highByteNext_ = false;
  readHighNext_ = false;
  // A new control word stops the output until a count is written.
  countLoaded_ = false;
}

void Speaker::WriteCount(uint8_t value) {
  if (accessMode_ == 1 || (accessMode_ == 3 && !highByteNext_)) {
    count_ = static_cast<uint16_t>((count_ & 0xFF00) | value);
    if (accessMode_ == 3) {
      highByteNext_ = true;
      return;
    }
  } else {
    count_ = static_cast<uint16_t>((count_ & 0x00FF) | value << 8);
    highByteNext_ = false;
  }
  countLoaded_ = true;
}

uint8_t Speaker::ReadCount() {
  // The counter is not run down: a read gives the count as loaded, or as latched.
  uint16_t value = latched_ ? latch_ : count_;
  bool high = accessMode_ == 2 || (accessMode_ == 3 && readHighNext_);
  if (accessMode_ == 3) readHighNext_ = !readHighNext_;
  if (!readHighNext_) latched_ = false;
  return static_cast<uint8_t>(high ? value >> 8 : value);
}

void Speaker::Update() {
  bool sounding = (control_ & (kGate | kSpeakerData)) == (kGate | kSpeakerData) && countLoaded_ &&
                  Repeats(timerMode_);
  uint32_t hertz = sounding ? (kTimerHertz + Divisor() / 2) / Divisor() : 0;
  if (hertz == soundingHertz_) return;
  soundingHertz_ = hertz;
  if (hertz)
    machine_.frontend().ToneOn(machine_, hertz);
  else
    machine_.frontend().ToneOff(machine_);
}

}  // namespace pc
