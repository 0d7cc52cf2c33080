// The ImageBuffer: a DOS block of 3751 paragraphs, asked of DOS for each load.

#include "display/display.h"
#include "display/render_state.h"
#include "platform/dos.h"

uint16_t AllocImageBuffer() {
  return dos::AllocateMemory(kImageBufferParagraphs, Display().ImageBufferSegment);
}

// A failed release is ignored: the load's result stands.
void FreeImageBuffer() { dos::FreeMemory(Display().ImageBufferSegment); }

void ResetDisplay() { Display() = DisplayState{}; }
