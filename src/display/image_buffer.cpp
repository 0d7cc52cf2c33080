// The ImageBuffer: a DOS block of 3751 paragraphs, asked of DOS for each load.

#include "display/display.h"
#include "display/render_state.h"
#include "platform/dos.h"

namespace {
uint16_t BufferSegment = 0;
}  // namespace

uint16_t AllocImageBuffer() { return dos::AllocateMemory(kImageBufferParagraphs, BufferSegment); }

// A failed release is ignored: the load's result stands.
void FreeImageBuffer() { dos::FreeMemory(BufferSegment); }

uint16_t ImageBufferSegment() { return BufferSegment; }
