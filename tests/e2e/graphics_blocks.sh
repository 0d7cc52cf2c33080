#!/usr/bin/env bash
# The graphics page in code page 437's blocks and shades (--graphics=blocks,
# what the Linux console gets), in tmux: two half cells a cell in the 4:3
# box, and how bright each half looks (its glyph, grey or white) must follow
# the screen that vedigra-render computes (tmux_graphics.sh).
#
#   graphics_blocks.sh path/to/vedigra path/to/vedigra-render SAMPLES

OPTIONS=--graphics=blocks PARTS=67x50 LIT=$'\u2593' CAPTURE=-e

# compare_box CAPTURE GREYS: the correlation of each half cell's brightness
# (grey 2/3 of white; a shade lights 1/4, 1/2 or 3/4 of its cell) with the
# expected share, after checking that only blocks, in grey or white on black,
# stand in the box and nothing outside it.
compare_box() {
  python3 - "$1" "$2" <<'PY'
import re, sys
halves = {" ": (0, 0), "\u2580": (1, 0), "\u2584": (0, 1), "\u2588": (1, 1),
          "\u2591": (.25, .25), "\u2592": (.5, .5), "\u2593": (.75, .75)}
lines = open(sys.argv[1], encoding="utf-8").read().split("\n")[:25]
grey = open(sys.argv[2], "rb").read()
seen, expected = [], []
for r in range(25):
    line = lines[r] if r < len(lines) else ""
    bold, background, c = False, None, 0
    for sgr, ch in re.findall(r"\x1b\[([0-9;]*)m|(.)", line):
        if not ch:
            for p in (sgr or "0").split(";"):
                p = int(p or 0)
                if p == 0: bold, background = False, None
                elif p == 1: bold = True
                elif p == 22: bold = False
                elif 40 <= p <= 49: background = p
            continue
        inside = 6 <= c < 73
        if not inside and ch != " ":
            sys.exit(f"outside the box at row {r + 1}, column {c + 1}: {ch!r}")
        if inside:
            if ch not in halves:
                sys.exit(f"not a block at row {r + 1}, column {c + 1}: {ch!r}")
            if background != 40:
                sys.exit(f"not on black at row {r + 1}, column {c + 1}")
            light = 1 if bold else 2 / 3
            for half in (0, 1):
                seen.append(halves[ch][half] * light)
                expected.append(grey[(2 * r + half) * 67 + c - 6] / 255)
        c += 1
n = len(seen)
mx, my = sum(seen) / n, sum(expected) / n
sxy = sum((a - mx) * (b - my) for a, b in zip(seen, expected))
sx = sum((a - mx) ** 2 for a in seen) ** 0.5
sy = sum((b - my) ** 2 for b in expected) ** 0.5
print(f"{sxy / (sx * sy):.3f} (brightness {mx:.3f}, lit pixels {my:.3f})")
PY
}

source "$(dirname "$0")/tmux_graphics.sh"
check_graphics_page
