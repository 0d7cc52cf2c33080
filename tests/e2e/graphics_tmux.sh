#!/usr/bin/env bash
# The graphics page as Unicode symbols, in tmux (which shows no pixels, and
# is asked nothing it could misread): braille cells in the 4:3 box, whose
# dots must follow the screen that vedigra-render computes (tmux_graphics.sh).
#
#   graphics_tmux.sh path/to/vedigra path/to/vedigra-render SAMPLES

OPTIONS="" PARTS=67x25 LIT=$'\u28ff' CAPTURE=""

# compare_box CAPTURE GREYS: the correlation of each cell's lit braille dots
# with the expected share, after checking that nothing stands outside the box.
compare_box() {
  python3 - "$1" "$2" <<'PY'
import sys
rows = open(sys.argv[1], encoding="utf-8").read().split("\n")[:25]
grey = open(sys.argv[2], "rb").read()
dots, expected = [], []
for r in range(25):
    line = rows[r].ljust(80) if r < len(rows) else " " * 80
    for c, ch in enumerate(line):
        inside = 6 <= c < 73
        braille = 0x2800 <= ord(ch) <= 0x28FF
        if not inside and ch != " ":
            print(f"outside the box at row {r + 1}, column {c + 1}: {ch!r}")
            sys.exit(1)
        if inside:
            if ch != " " and not braille:
                print(f"not a braille cell at row {r + 1}, column {c + 1}: {ch!r}")
                sys.exit(1)
            dots.append(bin(ord(ch) - 0x2800).count("1") / 8 if braille else 0)
            expected.append(grey[r * 67 + c - 6] / 255)
n = len(dots)
mx, my = sum(dots) / n, sum(expected) / n
sxy = sum((a - mx) * (b - my) for a, b in zip(dots, expected))
sx = sum((a - mx) ** 2 for a in dots) ** 0.5
sy = sum((b - my) ** 2 for b in expected) ** 0.5
print(f"{sxy / (sx * sy):.3f} (lit dots {mx:.3f}, lit pixels {my:.3f})")
PY
}

source "$(dirname "$0")/tmux_graphics.sh"
check_graphics_page
