#!/usr/bin/env bash
# The graphics page in code page 437's blocks and shades (--graphics=blocks,
# what the Linux console gets), in tmux. A sample is opened, confirmed and
# shown in the 4:3 box, two half cells a cell; how bright each half looks
# (its glyph, grey or white) must follow the screen that vedigra-render
# computes for the same file; Down scrolls to the image's end; Esc brings
# back the list byte for byte, attributes included.
#
#   graphics_blocks.sh path/to/vedigra path/to/vedigra-render SAMPLES
# The common part (tmux server, work folder, cleanup, fail, wait_for).
source "$(dirname "$0")/lib.sh" "${1:?usage: $0 vedigra vedigra-render samples}"
RENDER=$(realpath "$2")
SAMPLES=$(realpath "$3")

T -f /dev/null new-session -d -x 80 -y 25 "cd '$SAMPLES' && '$VEDIGRA' --graphics=blocks; sleep 600" \; \
  set -g escape-time 0
wait_for "Visualizzatore di file GIF"
sleep 0.5
screen -e > "$WORK/list"

# The expected look of the box: 67x25 cells from column 6 (as the symbols
# page, graphics_tmux.sh), 67x50 half cells, each the share of lit pixels in
# its part of the screen.
"$RENDER" --view "$SAMPLES/BIG.GIF" "$WORK/top.pbm" 2>/dev/null || fail "vedigra-render failed"
"$RENDER" "$SAMPLES/BIG.GIF" "$WORK/buffer.pbm" 2>/dev/null || fail "vedigra-render failed"
convert "$WORK/top.pbm" -filter box -resize '67x50!' -depth 8 gray:"$WORK/top.grey"
convert "$WORK/buffer.pbm" -crop 720x348+0+252 +repage -filter box -resize '67x50!' \
  -depth 8 gray:"$WORK/bottom.grey"

# compare_halves CAPTURE GREY: the correlation of each half cell's brightness
# (grey 2/3 of white; a shade lights 1/4, 1/2 or 3/4 of its cell) with the
# expected share, after checking that only blocks, in grey or white on black,
# stand in the box and nothing outside it.
compare_halves() {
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
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a + 0 >= b + 0) }'; }

T send-keys Enter
wait_for "Premere <INVIO> o <ESC>."
T send-keys Enter
for i in $(seq 50); do
  screen | grep -q $'\u2593' && break
  sleep 0.1
done
sleep 0.3
screen -e > "$WORK/top"
result=$(compare_halves "$WORK/top" "$WORK/top.grey") || fail "the first frame: $result"
echo "first frame: correlation $result"
at_least "$result" 0.85 || fail "the first frame does not follow the image: $result"

T send-keys Down
sleep 1
screen -e > "$WORK/moving"
cmp -s "$WORK/top" "$WORK/moving" && fail "one second after Down the picture has not moved"
for i in $(seq 50); do
  sleep 0.3
  screen -e > "$WORK/bottom"
  cmp -s "$WORK/bottom" "$WORK/moving" && break
  cp "$WORK/bottom" "$WORK/moving"
done
result=$(compare_halves "$WORK/bottom" "$WORK/bottom.grey") || fail "the end of the scroll: $result"
echo "end of scroll: correlation $result"
at_least "$result" 0.85 || fail "the scroll did not end at the image's last rows: $result"

T send-keys Escape
wait_for "Visualizzatore di file GIF"
sleep 0.5
screen -e > "$WORK/back"
cmp -s "$WORK/list" "$WORK/back" || fail "after Esc the screen differs: $(diff "$WORK/list" "$WORK/back")"
echo "after Esc: the list byte for byte as before"
echo "PASS"
