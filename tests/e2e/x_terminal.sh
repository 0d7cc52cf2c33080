# The graphics page in a real terminal on a virtual X display of the
# script's own: the common part of graphics_xterm.sh, graphics_mlterm.sh and
# graphics_kitty.sh. A sample is opened, confirmed and shown; the
# screenshot's 4:3 box must look like the screen that vedigra-render
# computes for the same file; Down scrolls to the image's end; Esc brings
# back the list as it was.
#
# Sourced with the vedigra binary, vedigra-render and the samples folder as
# $1 $2 $3, after the script has set:
#   WINDOW      the terminal's text area in the screenshot, WxH from (0, 0)
#               or from ORIGIN (+X+Y) where the window has a bar above it
#   BOX         where the page must stand in it, WxH+X+Y
#   LEFT        how many columns left of the box show the terminal's own
#               (white) background
#   LIST_SLACK  how many pixels of the list may differ after Esc
#   TOOLS       the terminal's programs, checked before anything starts
#   SCREEN      the virtual display's size (1280x800 unless set)
#   LIKENESS    how a screenshot's box is compared with the expected screen:
#               rmse (the default: pixels, the greys must match) or ncc
#               (symbols, whose dots are darker than the pixels they stand
#               for: the correlation of coarse greys)
# and defined launch_terminal COMMAND, which starts the terminal in the
# background on $DISPLAY running `sh -c COMMAND` and sets TERMINAL_PID.
# shellcheck shell=bash
# The checks below are called through wait_until, which shellcheck cannot follow.
# shellcheck disable=SC2317
set -u
VEDIGRA=$(realpath "${1:?usage: $0 vedigra vedigra-render samples}")
RENDER=$(realpath "$2")
SAMPLES=$(realpath "$3")

# shellcheck disable=SC2086  # TOOLS is a list of words
for tool in Xvfb xdotool xdpyinfo import convert compare $TOOLS; do
  command -v "$tool" >/dev/null ||
    { echo "FAIL: $tool is not installed (scripts/install-deps.sh test)" >&2; exit 1; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vedigra-x.XXXXXX")
XVFB_PID=
TERMINAL_PID=
cleanup() {
  [ -n "$TERMINAL_PID" ] && kill "$TERMINAL_PID" 2>/dev/null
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

# Terminals that keep files in the home folder keep them in the test's own.
export HOME=$WORK/home
mkdir -p "$HOME"

# Xvfb picks a display number that no one uses, so that tests run side by side.
Xvfb -displayfd 3 -screen 0 "${SCREEN:-1280x800}x24" -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
DISPLAY=:$(cat "$WORK/display")
export DISPLAY
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

shot() { import -window root -crop "$WINDOW${ORIGIN:-+0+0}" +repage "$WORK/$1.png"; }
# grey NAME: the box of a screenshot as 120x90 area-averaged greys.
grey() { convert "$WORK/$1.png" -crop "$BOX" +repage -colorspace Gray -filter box -resize '120x90!' "$WORK/$1-grey.png"; }
# distance A B: the root mean square difference of two greys images, 0 to 1.
distance() { compare -metric RMSE "$WORK/$1" "$WORK/$2" null: 2>&1 | sed -E 's/.*\((.*)\)/\1/'; }
differing() { compare -metric AE "$WORK/$1.png" "$WORK/$2.png" null: 2>&1; }
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a + 0 < b + 0) }'; }

# wait_until NAME CHECK...: screenshots until CHECK passes, 30 s at most (a
# loaded machine may take that long to draw a frame; a pass returns at once).
wait_until() {
  local name=$1 end=$((SECONDS + 30))
  shift
  until shot "$name" && "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.2
  done
}

check_graphics_page() {
  cd "$SAMPLES" || fail "no $SAMPLES"
  launch_terminal "'$VEDIGRA'; echo \$? > '$WORK/rc'"

  # The main screen: dark text on the white background, the same in two
  # screenshots in a row. (A terminal may show its window black, or blank,
  # until it has drawn.)
  shows_text() {
    cp "$WORK/$1.png" "$WORK/$1-before.png" 2>/dev/null
    sleep 0.3
    shot "$1"
    local mean
    mean=$(convert "$WORK/$1.png" -colorspace Gray -format '%[fx:mean]' info:)
    below 0.5 "$mean" && below "$mean" 0.999 && [ "$(differing "$1" "$1-before")" = 0 ]
  }
  wait_until list shows_text list || fail "the main screen never came"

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
  convert "$WORK/top.pbm" -filter box -resize '40x30!' "$WORK/top-coarse.png"
  convert "$WORK/buffer.pbm" -crop 720x348+0+252 +repage -filter box -resize '40x30!' \
    "$WORK/bottom-coarse.png"
  looks_like() {
    grey "$1"
    if [ "${LIKENESS:-rmse}" = ncc ]; then
      convert "$WORK/$1.png" -crop "$BOX" +repage -colorspace Gray -filter box -resize '40x30!' \
        "$WORK/$1-coarse-shot.png"
      below 0.9 "$(compare -metric NCC "$WORK/$1-coarse-shot.png" "$WORK/$2-coarse.png" null: 2>&1)"
    else
      below "$(distance "$1-grey.png" "$2-expected.png")" 0.1
    fi
  }
  likeness() {
    if [ "${LIKENESS:-rmse}" = ncc ]; then
      echo "correlation $(compare -metric NCC "$WORK/$1-coarse-shot.png" "$WORK/$2-coarse.png" null: 2>&1) with"
    else
      echo "distance $(distance "$1-grey.png" "$2-expected.png") from"
    fi
  }
  wait_until top looks_like top top ||
    fail "the first frame does not look like the image ($(likeness top top) the expected screen)"
  echo "first frame: $(likeness top top) the expected screen"

  # Left of the box (and of any dark margin that the image begins with in
  # its cell) the terminal keeps its own background: in the first frame's
  # screenshot, or in a later one where that caught the terminal mid-draw.
  local height=${BOX#*x}
  height=${height%%+*}
  left_is_background() {
    [ "$(convert "$WORK/$1.png" -crop "${LEFT}x$height+0+0" -format '%[fx:minima]' info:)" = 1 ]
  }
  left_is_background top || wait_until left left_is_background left ||
    fail "the box is not where it should be: left of it is not the terminal's background"

  # Down scrolls 252 rows, one a frame: a moment later the picture has moved,
  # and after some seconds it stands at the image's end.
  xdotool key Down
  sleep 1
  has_moved() {
    grey "$1"
    ! below "$(distance "$1-grey.png" top-grey.png)" 0.04
  }
  wait_until moving has_moved moving || fail "after Down the picture has not moved"
  echo "into the scroll: distance $(distance moving-grey.png top-grey.png) from the first frame"
  stands_still() {
    cp "$WORK/$1.png" "$WORK/$1-before.png" 2>/dev/null
    sleep 0.3
    shot "$1"
    [ "$(differing "$1" "$1-before")" = 0 ]
  }
  # A picture that stands still only for a moment of a loaded machine is not
  # the end yet: the end stands still and shows the image's last rows.
  at_the_end() { stands_still "$1" && looks_like "$1" "$1"; }
  wait_until bottom at_the_end bottom
  stands_still bottom || fail "the scroll never ended"
  looks_like bottom bottom ||
    fail "the scroll did not end at the image's last rows ($(likeness bottom bottom) the expected screen)"
  echo "end of scroll: $(likeness bottom bottom) the expected screen"

  # Esc: the list again, pixel for pixel but for what the terminal's
  # anti-aliasing makes of the order the cells were drawn in (a few pixels;
  # a trace of the image would be thousands).
  xdotool key Escape
  same_as_list() { [ "$(differing "$1" list)" -le "$LIST_SLACK" ]; }
  wait_until back same_as_list back || fail "after Esc the screen differs from the list in $(differing back list) pixels"
  echo "after Esc: $(differing back list) pixels differ from the list before"

  xdotool key Escape
  for _ in $(seq 150); do [ -s "$WORK/rc" ] && break; sleep 0.1; done
  [ "$(cat "$WORK/rc" 2>/dev/null)" = 0 ] || fail "vedigra did not end with 0"
  echo "PASS"
}
