#!/usr/bin/env bash
# The graphics page in a terminal without pixels: xterm as it starts by
# default (a VT420, no sixel), on a virtual X display of the script's own
# (x_terminal.sh). It is asked, answers without sixel, and gets braille
# symbols, lit dots white on black on its white background.
#
#   graphics_xterm_plain.sh path/to/vedigra path/to/vedigra-render SAMPLES

# 100x35 cells of 9x19 pixels, no borders: the text area is the window's
# 900x665 pixels from (0, 0). The symbols' 4:3 box is 98x35 cells from
# column 1: 882x665 at (9, 0).
WINDOW=900x665 BOX=882x665+9+0 LEFT=9 LIST_SLACK=40 TOOLS=xterm LIKENESS=ncc
launch_terminal() {
  xterm -b 0 -bw 0 -geometry 100x35+0+0 -fa 'DejaVu Sans Mono' -fs 11 -e sh -c "$1" &
  TERMINAL_PID=$!
}
source "$(dirname "$0")/x_terminal.sh"
check_graphics_page
