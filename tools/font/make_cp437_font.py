#!/usr/bin/env python3
"""Writes the browser frontend's code page 437 font, 8x14 glyphs, as a C++ table.

    tools/font/make_cp437_font.py CONSOLEFONTS_DIR > src/frontend/browser/cp437_font.cpp

CONSOLEFONTS_DIR is the folder of Debian's console fonts (package
console-setup-linux: usr/share/consolefonts). Each of the 256 bytes is looked
up by the Unicode character it shows (the screen's glyphs, pictures for the
control bytes included) in the PSF fonts' Unicode tables, in the order of
kSources; kStandIns names a character to take where no font has the glyph.
The card's ninth column is not in the table: the frontend adds it.
"""

import gzip
import os
import struct
import sys

kSources = ["Uni2-VGA14.psf.gz", "Uni2-Fixed14.psf.gz"]
# Glyphs that the fonts draw under a neighbouring code point.
kStandIns = {"\u25BA": "\u25B6", "\u25C4": "\u25C0"}
kHeight = 14

# What bytes 00h-1Fh and 7Fh show on the screen; the rest is code page 437 as
# Python decodes it. 00h and FFh are blanks.
kLowPictures = (" \u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640\u266A"
                "\u266B\u263C\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191\u2193\u2192"
                "\u2190\u221F\u2194\u25B2\u25BC")


def ScreenCharacter(byte):
    if byte < 0x20:
        return kLowPictures[byte]
    if byte == 0x7F:
        return "\u2302"
    if byte == 0xFF:
        return " "
    return bytes([byte]).decode("cp437")


def ReadPsf(path):
    """The glyphs (bytes, one a row) and the first glyph of each character."""
    data = gzip.open(path).read()
    glyphs, table = [], {}
    if data[:2] == b"\x36\x04":  # PSF 1
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        glyphs = [data[4 + i * height:4 + (i + 1) * height] for i in range(count)]
        at = 4 + count * height
        for glyph in range(count):
            while True:
                (code,) = struct.unpack_from("<H", data, at)
                at += 2
                if code == 0xFFFF:
                    break
                if code != 0xFFFE:
                    table.setdefault(chr(code), glyph)
    else:  # PSF 2
        _, _, header, flags, count, size, height, width = struct.unpack_from("<8I", data)
        if width != 8:
            raise SystemExit(f"{path}: glyphs {width} wide, not 8")
        glyphs = [data[header + i * size:header + (i + 1) * size] for i in range(count)]
        entries = data[header + count * size:].split(b"\xff")
        for glyph, entry in enumerate(entries[:count]):
            for character in entry.split(b"\xfe")[0].decode("utf-8"):
                table.setdefault(character, glyph)
    if height != kHeight:
        raise SystemExit(f"{path}: glyphs {height} high, not {kHeight}")
    return glyphs, table


def Glyph(fonts, character):
    """The first inked glyph of the character: a font may map one to a blank."""
    for wanted in (character, kStandIns.get(character)):
        for glyphs, table in fonts:
            if wanted in table and any(glyphs[table[wanted]]):
                return glyphs[table[wanted]]
    raise SystemExit(f"no font has U+{ord(character):04X}")


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    fonts = [ReadPsf(os.path.join(sys.argv[1], name)) for name in kSources]
    print("// Written by tools/font/make_cp437_font.py from Debian's console fonts")
    print(f"// ({', '.join(kSources)}, package console-setup-linux): do not edit.")
    print()
    print('#include "frontend/browser/cp437_font.h"')
    print()
    print("namespace frontend::browser {")
    print()
    print("const std::array<Cp437Glyph, 256> kCp437Font = {{")
    for byte in range(256):
        rows = Glyph(fonts, ScreenCharacter(byte)) if byte not in (0x00, 0x20, 0xFF) else bytes(kHeight)
        listed = ", ".join(f"0x{row:02X}" for row in rows)
        print(f"    {{{listed}}},  // {byte:02X}h")
    print("}};")
    print()
    print("}  // namespace frontend::browser")


if __name__ == "__main__":
    main()
