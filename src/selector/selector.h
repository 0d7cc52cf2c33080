#pragma once

// The file selector: the list of a directory's files and sub-directories in a
// grid, browsed with the keys, lending control to the shell through two hooks.

#include <cstdint>

#include "base/text.h"

// Called with the second code of an extended key the selector does not use.
using KeyHook = void (*)(uint8_t scanCode);
// Called on Enter on a file with its full name and a key variable holding 13;
// leaving 13 there makes SelectFile return the name, any other value keeps the
// user browsing.
using FileHook = void (*)(const Text<255>& fullName, uint8_t& key);

void SetSelectorLayout(uint8_t listLeft, uint8_t listTop, uint8_t listColumns, uint8_t listRows,
                       uint8_t pathLeft, uint8_t pathTop, uint8_t pathWidth, uint8_t textColour,
                       uint8_t highlightInk);

// The selector as the program starts: no layout, an empty list.
void ResetSelector();

// "!" after Esc, "?" after Enter on an empty list, else the chosen file's full name.
Text<255> SelectFile(const Text<79>& path, const Text<14>& mask, FileHook fileHook,
                     KeyHook keyHook);
