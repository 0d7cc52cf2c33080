#include "console/console.h"

#include "console/screen_memory.h"
#include "platform/bios.h"
#include "platform/crt.h"

namespace {

constexpr uint8_t kMonochromeTextMode = 7;

uint16_t screenSegment = 0xB000;
uint16_t normalCursor = 0x0B0C;

FarAddress ScreenStart() { return ScreenAddress(0); }

}  // namespace

void InitToolkit() {
  if (crt::StartupMode() == kMonochromeTextMode) {
    screenSegment = 0xB000;
    normalCursor = 0x0B0C;
  } else {
    screenSegment = 0xB800;
    normalCursor = 0x0607;
  }
}

uint16_t ScreenSegment() { return screenSegment; }
uint16_t NormalCursor() { return normalCursor; }

void SaveScreen(ScreenImage& image) {
  MoveFromScreen(ScreenStart(), BufferAddress(image.data()), kScreenImageBytes);
}

void RestoreScreen(const ScreenImage& image) {
  MoveToScreen(BufferAddress(image.data()), ScreenStart(), kScreenImageBytes);
}

void SetCursorShape(uint16_t shape) { bios::SetCursorShape(shape); }
