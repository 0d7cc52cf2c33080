// Placeholder until the toolkit lands.
#include "console/console.h"

void InitToolkit() {}
void SaveScreen(ScreenImage&) {}
void RestoreScreen(const ScreenImage&) {}
void DrawFrame(uint8_t, uint8_t) {}
void SetCursorShape(uint16_t) {}
uint16_t ScreenSegment() { return 0xB000; }
uint16_t NormalCursor() { return 0x0B0C; }
