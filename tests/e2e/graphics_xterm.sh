#!/usr/bin/env bash
# The graphics page in sixel: xterm as a VT340 (the default xterm has no
# sixel), on a virtual X display of the script's own (x_terminal.sh).
#
#   graphics_xterm.sh path/to/vedigra path/to/vedigra-render SAMPLES

# 100x35 cells of 9x19 pixels, no borders: the text area is the window's
# 900x665 pixels from (0, 0). The sixel page keeps off the last row: the
# 4:3 box of 100x34 cells is 861x645 at (19, 0), its image from x = 18.
WINDOW=900x665 BOX=861x645+19+0 LEFT=18 LIST_SLACK=40 TOOLS=xterm
launch_terminal() {
  xterm -ti vt340 -xrm 'XTerm*numColorRegisters: 256' -xrm 'XTerm*allowWindowOps: true' \
    -b 0 -bw 0 -geometry 100x35+0+0 -fa 'DejaVu Sans Mono' -fs 11 -e sh -c "$1" &
  TERMINAL_PID=$!
}
source "$(dirname "$0")/x_terminal.sh"
check_graphics_page
