/*
 * Chooses where the text screen lies and copies it whole. InitToolkit fills the one shared record
 * from the video mode, and the copies reach its segment through ScreenStart and ScreenAddress, so
 * a copy made before it would use B000h in every mode.
 */
#include "console/console.h"

#include "console/screen_memory.h"
#include "platform/bios.h"
#include "platform/crt.h"

namespace {

constexpr uint8_t kMonochromeTextMode = 7;

// Where the text screen lies and the adapter's normal cursor, as InitToolkit
// found them.
struct ToolkitState {
  uint16_t ScreenSegment = 0xB000;
  uint16_t NormalCursor = 0x0B0C;
};
ToolkitState Toolkit;

FarAddress ScreenStart() { return ScreenAddress(0); }

}  // namespace

void InitToolkit() {
  if (crt::StartupMode() == kMonochromeTextMode) {
    Toolkit = {0xB000, 0x0B0C};
  } else {
    Toolkit = {0xB800, 0x0607};
  }
}

uint16_t ScreenSegment() { return Toolkit.ScreenSegment; }
uint16_t NormalCursor() { return Toolkit.NormalCursor; }

void SaveScreen(ScreenImage& image) {
  MoveFromScreen(ScreenStart(), BufferAddress(image.data()), kScreenImageBytes);
}

void RestoreScreen(const ScreenImage& image) {
  MoveToScreen(BufferAddress(image.data()), ScreenStart(), kScreenImageBytes);
}

void SetCursorShape(uint16_t shape) { bios::SetCursorShape(shape); }
