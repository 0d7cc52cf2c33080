#!/usr/bin/env bash
# The graphics page in the kitty graphics protocol: kitty with Mesa's
# software OpenGL, on a virtual X display of the script's own
# (x_terminal.sh), black on white like the sixel ones.
#
#   graphics_kitty.sh path/to/vedigra path/to/vedigra-render SAMPLES

# 100x35 cells of 9x18 pixels, no padding: the window is 900x630 (and one
# pixel more each way). The page is placed over whole cells and scaled by
# kitty: 93x35 cells from column 3, 837x630 at (27, 0).
WINDOW=900x630 BOX=837x630+27+0 LEFT=27 LIST_SLACK=40 TOOLS=kitty
launch_terminal() {
  LIBGL_ALWAYS_SOFTWARE=1 kitty -o remember_window_size=no -o initial_window_width=100c \
    -o initial_window_height=35c -o window_padding_width=0 -o font_family='DejaVu Sans Mono' \
    -o font_size=11 -o background=#ffffff -o foreground=#000000 -o cursor_blink_interval=0 \
    sh -c "$1" >/dev/null 2>&1 &
  TERMINAL_PID=$!
}
source "$(dirname "$0")/x_terminal.sh"
check_graphics_page
