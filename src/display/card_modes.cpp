// Switching the Hercules card between its 80x25 text mode and its 720x348
// graphics mode.

#include <cstring>

#include "display/display.h"
#include "display/render_state.h"
#include "platform/bios.h"
#include "platform/memory.h"
#include "platform/ports.h"

namespace {

constexpr uint16_t kConfigSwitchPort = 0x3BF;
constexpr uint16_t kModeControlPort = 0x3B8;
constexpr uint16_t kCrtcIndexPort = 0x3B4;
constexpr uint16_t kCrtcDataPort = 0x3B5;

constexpr uint8_t kAllowGraphicsAndPage1 = 0x03;
constexpr uint8_t kGraphicsVideoOff = 0x02;
constexpr uint8_t kGraphicsVideoOn = 0x0A;

// R0 to R11 of the 6845: 45 character cells of 16 pixels across, 87 rows of
// 4 scan lines down.
constexpr uint8_t GraphicsCrtcValues[12] = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02,
                                            0x57, 0x57, 0x02, 0x03, 0x00, 0x00};

constexpr uint32_t kVideoBytes = 65536;  // both graphics pages
constexpr uint16_t kBiosDataSegment = 0x0040;
constexpr uint16_t kBiosModeControlCopy = 0x0065;
constexpr uint8_t kMonochromeText = 0x07;

}  // namespace

// The video stays off while the controller is reprogrammed and the memory
// cleared, so nothing but a dark screen shows until the image is drawn.
void GraphicsModeOn() {
  ports::Out(kConfigSwitchPort, kAllowGraphicsAndPage1);
  ports::Out(kModeControlPort, kGraphicsVideoOff);
  for (std::size_t i = 0; i < sizeof GraphicsCrtcValues; ++i) {
    ports::Out(kCrtcIndexPort, static_cast<uint8_t>(i));
    ports::Out(kCrtcDataPort, GraphicsCrtcValues[i]);
  }
  std::memset(memory::Far(kVideoSegment, 0), 0, kVideoBytes);
  ports::Out(kModeControlPort, kGraphicsVideoOn);
  *memory::Far(kBiosDataSegment, kBiosModeControlCopy) = kGraphicsVideoOn;
}

// The BIOS reprograms the card for text and clears the screen; the
// configuration switch stays as graphics left it.
void TextModeOn() { bios::SetVideoMode(kMonochromeText); }
