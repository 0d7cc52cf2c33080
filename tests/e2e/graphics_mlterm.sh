#!/usr/bin/env bash
# The graphics page in sixel in mlterm, which leaves unpainted sixel pixels
# transparent over its white background (so every pixel must be painted),
# on a virtual X display of the script's own (x_terminal.sh). mlterm keeps
# each image it receives in ~/.mlterm: HOME is the test's own folder.
#
#   graphics_mlterm.sh path/to/vedigra path/to/vedigra-render SAMPLES

# 100x35 cells of 10x19 pixels in DejaVu Sans Mono of 16 pixels, no border, no
# scroll bar: the window is 1000x665. The sixel page keeps off the last
# row: the 4:3 box of 100x34 cells is 861x645 at (69, 0), its image from
# x = 60.
WINDOW=1000x665 BOX=861x645+69+0 LEFT=60 LIST_SLACK=40 TOOLS=mlterm
launch_terminal() {
  mkdir -p "$HOME/.mlterm"
  # The font whatever else is installed (the system's list names FreeMono first).
  printf '%s=DejaVu Sans Mono\n' DEFAULT ISO8859_1 ISO10646_UCS4_1 > "$HOME/.mlterm/aafont"
  mlterm -g 100x35+0+0 --border=0 --sb=false -w 16 -e sh -c "$1" >/dev/null 2>&1 &
  TERMINAL_PID=$!
}
source "$(dirname "$0")/x_terminal.sh"
check_graphics_page
