// The view: a 720-pixel-wide window of at most 348 rows onto the ImageBuffer,
// drawn into Hercules page 0 and panned with the cursor keys until Esc.

#include <algorithm>
#include <array>
#include <cstring>

#include "display/display.h"
#include "display/render_state.h"
#include "platform/bios.h"
#include "platform/keystrokes.h"
#include "platform/memory.h"

namespace {

constexpr uint16_t kScreenRows = 348;
constexpr uint16_t kScreenWidth = 720;
constexpr uint16_t kScreenRowBytes = 90;

// Where each screen row begins in page 0: four interleaved banks of 8 KB.
constexpr std::array<uint16_t, kScreenRows> ScreenRowOffset = [] {
  std::array<uint16_t, kScreenRows> offsets{};
  for (uint16_t row = 0; row < kScreenRows; ++row)
    offsets[row] = static_cast<uint16_t>((row % 4) * 0x2000 + (row / 4) * kScreenRowBytes);
  return offsets;
}();
static_assert(ScreenRowOffset[4] == 0x005A && ScreenRowOffset[347] == 0x7E3C);

enum class Scroll : uint8_t { kNone, kDown, kUp, kRight, kLeft };

// TopRow counts buffer rows, but LeftByte counts bytes, so a sideways step moves the window by
// eight pixels and each row can be copied without shifting bits.
uint16_t TopRow;
uint16_t LeftByte;
uint16_t MaxLeftByte;
uint16_t LastRow;
uint16_t LastScreenRow;
uint16_t MaxTopRow;
Scroll ScrollState;
uint16_t DrawnTopRow;
uint16_t DrawnLeftByte;
// False for an image of width or height 0: nothing of the buffer is shown.
bool HasPixels;

void WorkOutLimits() {
  const RenderState& state = GetRenderState();
  uint16_t columns = static_cast<uint16_t>(state.ZoomX * state.Width);
  uint16_t rows = static_cast<uint16_t>(state.ZoomY * state.Height);
  HasPixels = columns != 0 && rows != 0;
  // The division rounds down: 1001 columns give (1001 - 720) / 8 = 35, and the window then ends at
  // column 1000.
  MaxLeftByte =
      columns > kScreenWidth ? static_cast<uint16_t>((columns - kScreenWidth) / 8) : uint16_t{0};
  // With no rows this wraps to 65535, so LastRow and LastScreenRow mean something only while
  // HasPixels is true.
  LastRow = static_cast<uint16_t>(rows - 1);
  LastScreenRow = std::min<uint16_t>(LastRow, kScreenRows - 1);
  // For 500 rows, LastRow is 499 and LastScreenRow 347, so TopRow may reach 152; an image of 348
  // rows or fewer gives 0 and cannot scroll vertically.
  MaxTopRow = HasPixels ? static_cast<uint16_t>(LastRow - LastScreenRow) : uint16_t{0};
}

// Moves the window by at most one step a call. A scroll that finds itself at its limit ends
// itself, so the next arrow key starts a new one instead of being spent on stopping it.
void StepScroll() {
  switch (ScrollState) {
    case Scroll::kNone:
      break;
    case Scroll::kDown:
      if (TopRow < MaxTopRow)
        ++TopRow;
      else
        ScrollState = Scroll::kNone;
      break;
    case Scroll::kUp:
      if (TopRow > 0)
        --TopRow;
      else
        ScrollState = Scroll::kNone;
      break;
    case Scroll::kRight:
      if (LeftByte < MaxLeftByte)
        ++LeftByte;
      else
        ScrollState = Scroll::kNone;
      break;
    case Scroll::kLeft:
      if (LeftByte > 0)
        --LeftByte;
      else
        ScrollState = Scroll::kNone;
      break;
  }
}

// Copies screen rows 0 to LastScreenRow from the buffer into page 0.
void DrawWindow() {
  // Noted even when there is nothing to draw, or ViewImage would call again on every pass.
  DrawnTopRow = TopRow;
  DrawnLeftByte = LeftByte;
  if (!HasPixels) return;
  const uint8_t* source =
      memory::Far(ImageBufferSegment(), 0) + TopRow * kImageBufferRowBytes + LeftByte;
  uint8_t* page = memory::Far(kVideoSegment, 0);
  for (uint16_t row = 0; row <= LastScreenRow; ++row, source += kImageBufferRowBytes)
    std::memcpy(page + ScreenRowOffset[row], source, kScreenRowBytes);
}

struct ViewKey {
  uint8_t ScanCode;
  void (*Act)();
};

// Home and End jump to the first and last position vertically and leave LeftByte alone; the arrows
// only set a direction, which StepScroll follows from the next pass on.
constexpr ViewKey ViewKeys[] = {
    {keystroke::ScanCode(keystroke::kHome), [] { TopRow = 0; }},
    {keystroke::ScanCode(keystroke::kUp), [] { ScrollState = Scroll::kUp; }},
    {keystroke::ScanCode(keystroke::kEnd), [] { TopRow = MaxTopRow; }},
    {keystroke::ScanCode(keystroke::kDown), [] { ScrollState = Scroll::kDown; }},
    {keystroke::ScanCode(keystroke::kLeft), [] { ScrollState = Scroll::kLeft; }},
    {keystroke::ScanCode(keystroke::kRight), [] { ScrollState = Scroll::kRight; }},
};

void ActOnExtendedKey(uint8_t scanCode) {
  for (const ViewKey& key : ViewKeys)
    if (key.ScanCode == scanCode) key.Act();
}

}  // namespace

void ViewImage() {
  WorkOutLimits();
  ScrollState = Scroll::kNone;
  TopRow = 0;
  LeftByte = 0;
  DrawnTopRow = 1;  // differs from TopRow, so the first pass draws
  DrawnLeftByte = 0;
  for (;;) {
    StepScroll();
    if (TopRow != DrawnTopRow || LeftByte != DrawnLeftByte) DrawWindow();
    uint16_t key;
    // Without a key the loop goes round again, which is what keeps a scroll moving.
    if (!bios::PeekKeystroke(key)) continue;
    key = bios::ReadKeystroke();
    if (keystroke::Character(key) != 0) {
      ScrollState = Scroll::kNone;
      if (key == keystroke::kEsc) return;
    } else if (ScrollState != Scroll::kNone) {
      ScrollState = Scroll::kNone;  // the key only stops the scroll
    } else {
      // Reached only while nothing scrolls, so reversing a scroll under way takes two presses: one
      // to stop, one to start.
      ActOnExtendedKey(keystroke::ScanCode(key));
    }
  }
}
