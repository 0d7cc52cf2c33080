#!/usr/bin/env bash
# The graphics page as Unicode symbols, in tmux (which shows no pixels, and
# is asked nothing it could misread). A sample is opened, confirmed and
# shown as braille cells in the 4:3 box; their dots must follow the screen
# that vedigra-render computes for the same file; Down scrolls to the
# image's end; Esc brings back the list byte for byte, attributes included.
#
#   graphics_tmux.sh path/to/vedigra path/to/vedigra-render SAMPLES
# The common part (tmux server, work folder, cleanup, fail, wait_for).
source "$(dirname "$0")/lib.sh" "${1:?usage: $0 vedigra vedigra-render samples}"
RENDER=$(realpath "$2")
SAMPLES=$(realpath "$3")

T -f /dev/null new-session -d -x 80 -y 25 "cd '$SAMPLES' && '$VEDIGRA'; sleep 600" \; \
  set -g escape-time 0
wait_for "Visualizzatore di file GIF"
sleep 0.5
screen -e > "$WORK/list"

# The expected look of the box: 67x25 cells (80x25 cells guessed 9x18
# pixels hold a 600x450 box, 67 cells wide from column 6), each the share
# of lit pixels in its part of the screen.
"$RENDER" --view "$SAMPLES/BIG.GIF" "$WORK/top.pbm" 2>/dev/null || fail "vedigra-render failed"
"$RENDER" "$SAMPLES/BIG.GIF" "$WORK/buffer.pbm" 2>/dev/null || fail "vedigra-render failed"
convert "$WORK/top.pbm" -filter box -resize '67x25!' -depth 8 gray:"$WORK/top.grey"
convert "$WORK/buffer.pbm" -crop 720x348+0+252 +repage -filter box -resize '67x25!' \
  -depth 8 gray:"$WORK/bottom.grey"

# compare_dots CAPTURE GREY: the correlation of each cell's lit braille dots
# with the expected share, after checking that nothing stands outside the box.
compare_dots() {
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
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a + 0 >= b + 0) }'; }

T send-keys Enter
wait_for "Premere <INVIO> o <ESC>."
T send-keys Enter
for i in $(seq 50); do
  screen | grep -q $'\u28ff' && break
  sleep 0.1
done
sleep 0.3
screen > "$WORK/top"
result=$(compare_dots "$WORK/top" "$WORK/top.grey") || fail "the first frame: $result"
echo "first frame: correlation $result"
at_least "$result" 0.85 || fail "the first frame does not follow the image: $result"

T send-keys Down
sleep 1
screen > "$WORK/moving"
cmp -s "$WORK/top" "$WORK/moving" && fail "one second after Down the picture has not moved"
for i in $(seq 50); do
  sleep 0.3
  screen > "$WORK/bottom"
  cmp -s "$WORK/bottom" "$WORK/moving" && break
  cp "$WORK/bottom" "$WORK/moving"
done
result=$(compare_dots "$WORK/bottom" "$WORK/bottom.grey") || fail "the end of the scroll: $result"
echo "end of scroll: correlation $result"
at_least "$result" 0.85 || fail "the scroll did not end at the image's last rows: $result"

T send-keys Escape
wait_for "Visualizzatore di file GIF"
sleep 0.5
screen -e > "$WORK/back"
cmp -s "$WORK/list" "$WORK/back" || fail "after Esc the screen differs: $(diff "$WORK/list" "$WORK/back")"
echo "after Esc: the list byte for byte as before"
echo "PASS"
