#pragma once

// The selector path and its changes. The path is a drive, a colon and a
// backslash, then each directory followed by a backslash: C:\ at a root,
// C:\PICS\GIF\ two levels below. DOS's current drive and directory are
// never changed.

#include <cstdint>

#include "base/text.h"

namespace selector {

// n blanks; an empty text when n is 0 or less.
Text<255> Blanks(int16_t n);

// Appends a backslash when the path is longer than 3 characters (not a root).
void AddBackslash(Text<79>& path);

// Into a sub-directory, name being its entry's text without the blanks
// ("SCANS\"), or up to the parent with "..\".
void EnterDirectory(Text<79>& path, const Text<14>& name);

// To DOS's current directory of another drive (an upper-case letter); the
// path stays as it is when the drive is not ready.
void ChangeDrive(Text<79>& path, char letter);

// Whether a drive can be read, root being its three characters such as A:\.
bool DriveReady(const Text<3>& root);

}  // namespace selector
