#!/usr/bin/env bash
# The graphics page in sixel in a maximised xterm: 200x60 cells on a
# 2400x1400 screen, with xterm's default maxGraphicSize (1000x1000), beyond
# which xterm drops a sixel image whole. xterm tells that limit when asked
# (XTSMGRAPHICS); the page is the largest 4:3 box within it, centred, on a
# virtual X display of the script's own (x_terminal.sh).
#
#   graphics_xterm_large.sh path/to/vedigra path/to/vedigra-render SAMPLES

# 200x60 cells of 9x19 pixels, no borders: the text area is 1800x1140 from
# (0, 0). Above the last row the 4:3 box would be 1494x1120; within
# 1000x1000 the page is 1000x750, centred to the nearest cell: at (396, 190),
# column 44, row 10.
SCREEN=2400x1400 WINDOW=1800x1140 BOX=1000x750+396+190 LEFT=396 LIST_SLACK=40 TOOLS=xterm
launch_terminal() {
  xterm -ti vt340 -b 0 -bw 0 -geometry 200x60+0+0 -fa 'DejaVu Sans Mono' -fs 11 -e sh -c "$1" &
  TERMINAL_PID=$!
}
source "$(dirname "$0")/x_terminal.sh"
check_graphics_page
