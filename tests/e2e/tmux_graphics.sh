# The graphics page in tmux, which shows no pixels: the common part of
# graphics_tmux.sh (braille symbols) and graphics_blocks.sh (code page 437's
# blocks and shades). A sample is opened, confirmed and shown in the 4:3 box,
# 67x25 cells from column 6 (80x25 cells guessed 9x18 pixels hold a 600x450
# box); what the box shows must follow the screen that vedigra-render computes
# for the same file; Down scrolls to the image's end; Esc brings back the list
# byte for byte, attributes included.
#
# Sourced with the vedigra binary, vedigra-render and the samples folder as
# $1 $2 $3, after the script has set:
#   OPTIONS  vedigra's options ("" for none)
#   PARTS    the box's parts that compare_box reads, WxH: the expected look
#            is one grey a part, the share of lit pixels in it
#   LIT      a character that BIG.GIF's first frame shows
#   CAPTURE  capture-pane's options for the frames ("-e" where the
#            attributes count)
# and defined compare_box CAPTURE GREYS, which prints the correlation of what
# the capture's box shows with the greys (and fails on anything in or around
# the box that is not the page's).
# shellcheck shell=bash
# The checks below are called through patiently, which shellcheck cannot follow.
# shellcheck disable=SC2317
# The common part (tmux server, work folder, cleanup, fail, wait_for, patiently).
source "$(dirname "$0")/lib.sh" "${1:?usage: $0 vedigra vedigra-render samples}"
RENDER=$(realpath "$2")
SAMPLES=$(realpath "$3")

at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a + 0 >= b + 0) }'; }

# settled NAME OPTION...: the pane into $WORK/NAME, true when it shows the
# same 0.3 s later.
settled() {
  local name=$1
  shift
  screen "$@" > "$WORK/$name-before"
  sleep 0.3
  screen "$@" > "$WORK/$name"
  cmp -s "$WORK/$name-before" "$WORK/$name"
}

check_graphics_page() {
  T -f /dev/null new-session -d -x 80 -y 25 "cd '$SAMPLES' && '$VEDIGRA' $OPTIONS; sleep 600" \; \
    set -g escape-time 0
  wait_for "Visualizzatore di file GIF"
  patiently settled list -e || fail "the main screen never stood still"

  "$RENDER" --view "$SAMPLES/BIG.GIF" "$WORK/top.pbm" 2>/dev/null || fail "vedigra-render failed"
  "$RENDER" "$SAMPLES/BIG.GIF" "$WORK/buffer.pbm" 2>/dev/null || fail "vedigra-render failed"
  convert "$WORK/top.pbm" -filter box -resize "$PARTS!" -depth 8 gray:"$WORK/top.grey"
  convert "$WORK/buffer.pbm" -crop 720x348+0+252 +repage -filter box -resize "$PARTS!" \
    -depth 8 gray:"$WORK/bottom.grey"

  # BIG.GIF is the first entry: Enter chooses it, Enter confirms the prompt.
  T send-keys Enter
  wait_for "Premere <INVIO> o <ESC>."
  T send-keys Enter
  first_frame() { settled top ${CAPTURE:+"$CAPTURE"} && grep -qF -- "$LIT" "$WORK/top"; }
  patiently first_frame || fail "the first frame never came"
  local result
  result=$(compare_box "$WORK/top" "$WORK/top.grey") || fail "the first frame: $result"
  echo "first frame: correlation $result"
  at_least "$result" 0.85 || fail "the first frame does not follow the image: $result"

  # Down scrolls 252 rows, one a frame, and stops at the image's end.
  T send-keys Down
  moved() { screen ${CAPTURE:+"$CAPTURE"} > "$WORK/moving"; ! cmp -s "$WORK/top" "$WORK/moving"; }
  patiently moved || fail "after Down the picture has not moved"
  at_the_end() { settled bottom ${CAPTURE:+"$CAPTURE"} && at_least "$(compare_box "$WORK/bottom" "$WORK/bottom.grey" 2>/dev/null)" 0.85; }
  patiently at_the_end
  settled bottom ${CAPTURE:+"$CAPTURE"} || fail "the scroll never ended"
  result=$(compare_box "$WORK/bottom" "$WORK/bottom.grey") || fail "the end of the scroll: $result"
  echo "end of scroll: correlation $result"
  at_least "$result" 0.85 || fail "the scroll did not end at the image's last rows: $result"

  T send-keys Escape
  back_to_the_list() { screen -e > "$WORK/back"; cmp -s "$WORK/list" "$WORK/back"; }
  patiently back_to_the_list ||
    fail "after Esc the screen differs: $(diff "$WORK/list" "$WORK/back")"
  echo "after Esc: the list byte for byte as before"
  echo "PASS"
}
