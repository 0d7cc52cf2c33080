#pragma once

// The program's main body: the main screen with its selector loop, and the
// report of a run that ends any other way.

#include <cstdint>

#include "base/text.h"

// Draws the main screen and runs the selector until it returns "!".
void MainScreen();
// The main screen alone: frame, dividing lines, title, help and the fields
// with the parameters at their defaults; the text colour is left at 7.
void DrawMainScreen();

// The exit procedure while the program runs: "Errore interno (codice N, PC =
// SSSS:OOOO)." and "Contattare l'autore." at the cursor, then exit code 1,
// with the runtime's own error line suppressed.
void InternalErrorReport();

// Four upper-case hexadecimal digits, leading zeros kept.
Text<4> HexWord(uint16_t value);
