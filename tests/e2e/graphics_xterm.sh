#!/usr/bin/env bash
# The graphics page in a real sixel terminal: xterm as a VT340 on a virtual X
# display of the script's own. A sample is opened, confirmed and shown; the
# screenshot's 4:3 box must look like the screen that vedigra-render computes
# for the same file; Down scrolls to the image's end; Esc brings back the
# list exactly as it was.
#
#   graphics_xterm.sh path/to/vedigra path/to/vedigra-render SAMPLES
set -u
VEDIGRA=$(realpath "${1:?usage: $0 vedigra vedigra-render samples}")
RENDER=$(realpath "$2")
SAMPLES=$(realpath "$3")

for tool in Xvfb xterm xdotool import convert compare; do
  command -v $tool >/dev/null ||
    { echo "FAIL: $tool is not installed (scripts/install-deps.sh test)" >&2; exit 1; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vedigra-xterm.XXXXXX")
XVFB_PID=
XTERM_PID=
cleanup() {
  [ -n "$XTERM_PID" ] && kill "$XTERM_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${KEEP_SHOTS:-}" ]; then mkdir -p "$KEEP_SHOTS" && cp "$WORK"/*.png "$KEEP_SHOTS"/ 2>/dev/null; fi
  exit 1
}

# 100x35 cells of 9x19 pixels, no borders: the text area is the window's
# 900x665 pixels from (0, 0). The sixel page keeps off the last row: the
# 4:3 box of 100x34 cells is 861x645 at (19, 0).
COLUMNS=100 ROWS=35
BOX=861x645+19+0

# Xvfb picks a display number that no one uses, so that tests run side by side.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
for i in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
export DISPLAY=:$(cat "$WORK/display")
for i in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

cd "$SAMPLES"
xterm -ti vt340 -xrm 'XTerm*numColorRegisters: 256' -xrm 'XTerm*allowWindowOps: true' \
  -b 0 -bw 0 -geometry ${COLUMNS}x${ROWS}+0+0 -fa 'DejaVu Sans Mono' -fs 11 \
  -e sh -c "'$VEDIGRA'; echo \$? > '$WORK/rc'" &
XTERM_PID=$!

shot() { import -window root -crop 900x665+0+0 +repage "$WORK/$1.png"; }
# grey NAME: the box of a screenshot as 120x90 area-averaged greys.
grey() { convert "$WORK/$1.png" -crop $BOX +repage -colorspace Gray -filter box -resize '120x90!' "$WORK/$1-grey.png"; }
# distance A B: the root mean square difference of two greys images, 0 to 1.
distance() { compare -metric RMSE "$WORK/$1" "$WORK/$2" null: 2>&1 | sed -E 's/.*\((.*)\)/\1/'; }
differing() { compare -metric AE "$WORK/$1.png" "$WORK/$2.png" null: 2>&1; }
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a + 0 < b + 0) }'; }

# wait_until_shown NAME CHECK...: screenshots until CHECK passes, 10 s at most.
wait_until() {
  local name=$1
  shift
  local i
  for i in $(seq 50); do
    shot "$name"
    "$@" && return 0
    sleep 0.2
  done
  return 1
}

# The main screen: its title in the list screen's text. The window is white
# until the program draws.
has_text() { [ "$(differing "$1" blank)" != 0 ]; }
convert -size 900x665 xc:white "$WORK/blank.png"
wait_until list has_text list || fail "the main screen never came"
sleep 1
shot list

# What the first frame and the end of the scroll must show: vedigra-render's
# screen at the top, and its buffer's last 348 rows.
"$RENDER" --view "$SAMPLES/BIG.GIF" "$WORK/top.pbm" 2>/dev/null || fail "vedigra-render failed"
"$RENDER" "$SAMPLES/BIG.GIF" "$WORK/buffer.pbm" 2>/dev/null || fail "vedigra-render failed"
convert "$WORK/top.pbm" -filter box -resize '120x90!' "$WORK/top-expected.png"
convert "$WORK/buffer.pbm" -crop 720x348+0+252 +repage -filter box -resize '120x90!' \
  "$WORK/bottom-expected.png"

# BIG.GIF is the first entry: Enter chooses it, Enter confirms the prompt.
xdotool key Return
sleep 0.5
xdotool key Return
looks_like() {
  grey "$1"
  below "$(distance "$1-grey.png" "$2-expected.png")" 0.1
}
wait_until top looks_like top top ||
  fail "the first frame does not look like the image (distance $(distance top-grey.png top-expected.png))"
echo "first frame: distance $(distance top-grey.png top-expected.png) from the expected screen"

# Left of the box (and of the dark margin that the image begins with in its
# cell, x = 18) the terminal keeps its own background.
[ "$(convert "$WORK/top.png" -crop 18x645+0+0 -format '%[fx:minima]' info:)" = 1 ] ||
  fail "the box is not where it should be: left of it is not the terminal's background"

# Down scrolls 252 rows, one a frame: a moment later the picture has moved,
# and after some seconds it stands at the image's end.
xdotool key Down
sleep 1
shot moving
grey moving
below "$(distance moving-grey.png top-grey.png)" 0.04 && fail "one second after Down the picture has not moved"
echo "one second into the scroll: distance $(distance moving-grey.png top-grey.png) from the first frame"
stands_still() {
  cp "$WORK/$1.png" "$WORK/$1-before.png" 2>/dev/null
  sleep 0.3
  shot "$1"
  [ "$(differing "$1" "$1-before")" = 0 ]
}
wait_until bottom stands_still bottom || fail "the scroll never ended"
looks_like bottom bottom ||
  fail "the scroll did not end at the image's last rows (distance $(distance bottom-grey.png bottom-expected.png))"
echo "end of scroll: distance $(distance bottom-grey.png bottom-expected.png) from the expected screen"

# Esc: the list again, pixel for pixel but for xterm's anti-aliasing where
# two box-drawing glyphs meet, which depends on the order the cells were
# drawn in (a few pixels; a trace of the image would be thousands).
xdotool key Escape
same_as_list() { [ "$(differing "$1" list)" -le 40 ]; }
wait_until back same_as_list back || fail "after Esc the screen differs from the list in $(differing back list) pixels"
echo "after Esc: $(differing back list) pixels differ from the list before"

xdotool key Escape
for i in $(seq 50); do [ -s "$WORK/rc" ] && break; sleep 0.1; done
[ "$(cat "$WORK/rc" 2>/dev/null)" = 0 ] || fail "vedigra did not end with 0"
echo "PASS"
