/*
 * Models the card's ports and turns its registers and video memory into the picture the monitor
 * shows. Out only stores what the program writes; ScanOut later reads registers and memory as they
 * stand and picks a dark, text or graphics picture. The program sets the sizes freely, so both
 * scan-outs limit them to the picture's bounds and wrap addresses at the end of the memory they
 * read.
 */
#include "platform/machine/hercules_card.h"

#include <algorithm>
#include <cstring>

#include "platform/machine/machine.h"
#include "platform/machine/memory_space.h"

namespace pc {

namespace {

// R10 bits 5-6: 00 a steady cursor, 01 none, 10 and 11 blinking ones.
constexpr uint8_t kCursorModeMask = 0x60;
constexpr uint8_t kCursorOff = 0x20;

// Each graphics scan line of a character row lies in its own 8 KB bank; a
// page is 32 KB, page 1 at 8000h.
constexpr uint32_t kBankSize = 0x2000;
constexpr uint32_t kPageSize = 0x8000;

}  // namespace

HerculesCard::HerculesCard(Machine& machine) : memory_(machine.memory().Far(kSegment, 0)) {
  PortBus& bus = machine.ports();
  bus.Connect(kCrtcFirstPort, kCrtcLastPort, *this);
  bus.Connect(kModeControlPort, kModeControlPort, *this);
  bus.Connect(kStatusPort, kStatusPort, *this);
  bus.Connect(kConfigurationPort, kConfigurationPort, *this);
}

uint8_t HerculesCard::In(uint16_t port) {
  if (port == kStatusPort) {
    // Horizontal sync (bit 0), the video signal (bit 3) and vertical sync
    // (bit 7) change from read to read, so every wait on them ends.
    return (++statusReads_ & 1) ? 0x89 : 0x00;
  }
  // Data sits at the odd ports. The index at the even ones cannot be read back and gives 0xFF, as
  // does an index beyond the registers kept.
  if (port >= kCrtcFirstPort && port <= kCrtcLastPort && (port & 1))
    return crtcIndex_ < kCrtcRegisters ? crtc_[crtcIndex_] : 0xFF;
  return 0xFF;
}

void HerculesCard::Out(uint16_t port, uint8_t value) {
  if (port == kModeControlPort) {
    modeControl_ = value;
  } else if (port == kConfigurationPort) {
    configuration_ = value;
  } else if (port >= kCrtcFirstPort && port <= kCrtcLastPort) {
    if (!(port & 1))
      crtcIndex_ = value & 0x1F;
    else if (crtcIndex_ < kCrtcRegisters)
      crtc_[crtcIndex_] = value;
  }
}

void HerculesCard::ScanOut(MonitorPicture& picture) const {
  if (!(modeControl_ & kVideoEnable)) {
    picture.kind = PictureKind::kDark;
  } else if ((modeControl_ & kGraphics) && (configuration_ & kAllowGraphics)) {
    // The mode bit and the configuration's leave are both needed; with the mode bit alone the card
    // goes on showing text.
    picture.kind = PictureKind::kGraphics;
    ScanOutGraphics(picture.graphics);
  } else {
    picture.kind = PictureKind::kText;
    ScanOutText(picture.text);
  }
}

void HerculesCard::ScanOutText(TextPicture& text) const {
  int columns = std::min<int>(crtc_[1], TextPicture::kMaxColumns);
  int rows = std::min<int>(crtc_[6], TextPicture::kMaxRows);
  text.columns = static_cast<uint8_t>(columns);
  text.rows = static_cast<uint8_t>(rows);
  text.blinkEnabled = (modeControl_ & kBlinkEnable) != 0;

  uint16_t start = StartAddress();
  int count = columns * rows;
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
    // The start counts cells of two bytes. The cast wraps the address at 64 KB, so a start near
    // the end goes on from the beginning.
    uint16_t at = static_cast<uint16_t>((start + i) * 2);
    text.cells[i] = {memory_[at], memory_[static_cast<uint16_t>(at + 1)]};
  }
  std::fill(text.cells.begin() + count, text.cells.end(), TextCell{0, 0});

  // The cursor is where R14:R15 meets a displayed cell.
  int cursor = static_cast<uint16_t>((crtc_[14] << 8 | crtc_[15]) - start);
  // A first line below the character cell's last scan line (R9) draws nothing.
  bool shown = (crtc_[10] & kCursorModeMask) != kCursorOff &&
               (crtc_[10] & 0x1F) <= (crtc_[9] & 0x1F) && cursor < count;
  // A cursor before the start wraps to a large number and fails the count test: 50 with a start of
  // 100 gives 65486. With no columns the count is 0, so `shown` is false and the lines below never
  // divide by zero.
  text.cursorVisible = shown;
  text.cursorRow = static_cast<uint8_t>(shown ? cursor / columns : 0);
  text.cursorColumn = static_cast<uint8_t>(shown ? cursor % columns : 0);
  text.cursorFirstLine = crtc_[10] & 0x1F;
  text.cursorLastLine = crtc_[11] & 0x1F;
}

void HerculesCard::ScanOutGraphics(GraphicsPicture& graphics) const {
  // R1 counts units of two bytes: 45 gives 90 bytes, or 720 pixels.
  uint32_t bytesPerRow = std::min<uint32_t>(2u * crtc_[1], GraphicsPicture::kMaxBytesPerRow);
  uint32_t linesPerRow = (crtc_[9] & 0x1Fu) + 1;
  uint32_t height = std::min<uint32_t>(crtc_[6] * linesPerRow, GraphicsPicture::kMaxHeight);
  graphics.width = static_cast<uint16_t>(bytesPerRow * 8);
  graphics.height = static_cast<uint16_t>(height);

  bool page1 = (modeControl_ & kPage1) && (configuration_ & kEnablePage1);
  const uint8_t* page = memory_ + (page1 ? kPageSize : 0);
  uint32_t start = StartAddress() * 2u;
  for (uint32_t y = 0; y < height; ++y) {
    uint32_t row = (y % linesPerRow) * kBankSize + start + (y / linesPerRow) * bytesPerRow;
    uint8_t* out = graphics.bits.data() + y * GraphicsPicture::kMaxBytesPerRow;
    row %= kPageSize;
    if (row + bytesPerRow <= kPageSize)
      std::memcpy(out, page + row, bytesPerRow);
    else
      for (uint32_t x = 0; x < bytesPerRow; ++x) out[x] = page[(row + x) % kPageSize];
    // Rows lie kMaxBytesPerRow apart in `bits` whatever the width, so the unused end of each is
    // cleared.
    std::fill(out + bytesPerRow, out + GraphicsPicture::kMaxBytesPerRow, 0);
  }
  std::fill(graphics.bits.begin() + height * GraphicsPicture::kMaxBytesPerRow, graphics.bits.end(),
            0);
}

}  // namespace pc
