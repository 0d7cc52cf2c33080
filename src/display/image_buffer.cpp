// The ImageBuffer: a DOS block of 3751 paragraphs, asked of DOS for each load.
//
// It is the only block the program asks DOS for, so every load is given the
// same block, first fit, and nothing writes it while it is free: what the
// renderer left in it stands from one load to the next, and LitRows
// (render_state.h) says how much of it the next image must darken.

#include "display/display.h"
#include "display/render_state.h"
#include "platform/dos.h"

uint16_t AllocImageBuffer() {
  DisplayState& display = Display();
  const uint16_t error = dos::AllocateMemory(kImageBufferParagraphs, display.ImageBufferSegment);
  if (error == dos::kOk && display.ImageBufferSegment != display.LitRowsSegment) {
    display.LitRowsSegment = display.ImageBufferSegment;
    display.LitRows = kImageBufferHeight;
  }
  return error;
}

// A failed release is ignored: the load's result stands.
void FreeImageBuffer() { dos::FreeMemory(Display().ImageBufferSegment); }

void ResetDisplay() { Display() = DisplayState{}; }
