#pragma once

// The Hercules Graphics Card: configuration switch (3BFh), display mode
// control (3B8h), the 6845 CRT controller (index 3B4h, data 3B5h; the card
// decodes 3B0h-3B7h, even ports index and odd ports data), the status port
// (3BAh), and 64 KB of video memory that is B000:0000-B000:FFFF of the PC's
// memory. The scan-out derives what the monitor shows from the registers.

#include <array>
#include <cstdint>

#include "platform/machine/port_bus.h"
#include "platform/monitor.h"

namespace pc {

class Machine;

class HerculesCard final : public PortDevice {
 public:
  static constexpr uint16_t kSegment = 0xB000;
  static constexpr uint32_t kMemorySize = 0x10000;
  static constexpr int kCrtcRegisters = 18;

  static constexpr uint16_t kCrtcFirstPort = 0x3B0;
  static constexpr uint16_t kCrtcIndexPort = 0x3B4;
  static constexpr uint16_t kCrtcDataPort = 0x3B5;
  static constexpr uint16_t kCrtcLastPort = 0x3B7;
  static constexpr uint16_t kModeControlPort = 0x3B8;
  static constexpr uint16_t kStatusPort = 0x3BA;
  static constexpr uint16_t kConfigurationPort = 0x3BF;

  // Configuration switch bits.
  static constexpr uint8_t kAllowGraphics = 0x01;
  static constexpr uint8_t kEnablePage1 = 0x02;
  // Display mode control bits.
  static constexpr uint8_t kGraphics = 0x02;
  static constexpr uint8_t kVideoEnable = 0x08;
  static constexpr uint8_t kBlinkEnable = 0x20;
  static constexpr uint8_t kPage1 = 0x80;

  explicit HerculesCard(Machine& machine);

  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;

  // The registers as last written (the ports themselves are write-only, except
  // the 6845's data port).
  uint8_t Configuration() const { return configuration_; }
  uint8_t ModeControl() const { return modeControl_; }
  uint8_t CrtcIndex() const { return crtcIndex_; }
  uint8_t Crtc(uint8_t index) const { return crtc_[index]; }

  uint8_t* videoMemory() { return memory_; }
  const uint8_t* videoMemory() const { return memory_; }

  void ScanOut(MonitorPicture& picture) const;

 private:
  void ScanOutText(TextPicture& text) const;
  void ScanOutGraphics(GraphicsPicture& graphics) const;
  uint16_t StartAddress() const { return static_cast<uint16_t>(crtc_[12] << 8 | crtc_[13]); }

  uint8_t* memory_;
  uint8_t configuration_ = 0;
  uint8_t modeControl_ = 0;
  uint8_t crtcIndex_ = 0;
  std::array<uint8_t, kCrtcRegisters> crtc_{};
  uint8_t statusReads_ = 0;
};

}  // namespace pc
