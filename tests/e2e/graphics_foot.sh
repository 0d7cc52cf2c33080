#!/usr/bin/env bash
# The graphics page in sixel in foot, a Wayland terminal: foot in weston,
# whose X11 backend shows its output as a window on the virtual X display of
# the script's own (x_terminal.sh), so that the screenshots and the keys go
# the same way as the X terminals'. weston's kiosk shell gives foot the whole
# output, black on white in a foot.ini of the test's.
#
#   graphics_foot.sh path/to/vedigra path/to/vedigra-render SAMPLES

# An output of 900x630 and no padding: 100x35 cells of 9x18 pixels from
# (0, 0). The sixel page keeps off the last row: the 4:3 box of 100x34 cells
# is 816x612 at (42, 0), its image from x = 36.
WINDOW=900x630 BOX=816x612+42+0 LEFT=36 LIST_SLACK=40 TOOLS="weston foot"
launch_terminal() {
  export XDG_RUNTIME_DIR=$HOME/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  printf '%s\n' '[main]' 'font=DejaVu Sans Mono:pixelsize=15' 'pad=0x0' \
    '[colors]' 'background=ffffff' 'foreground=000000' > "$HOME/foot.ini"
  weston --backend=x11-backend.so --shell=kiosk-shell.so --use-pixman --width=900 --height=630 \
    --socket=vedigra --idle-time=0 >"$HOME/weston.log" 2>&1 &
  TERMINAL_PID=$!
  for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/vedigra" ] && break; sleep 0.1; done
  WAYLAND_DISPLAY=vedigra foot -c "$HOME/foot.ini" sh -c "$1" >/dev/null 2>&1 &
  # Keys go to the window under the pointer; weston draws foot's pointer,
  # which in the corner stays out of the page and the text screen.
  xdotool mousemove 899 629
}
source "$(dirname "$0")/x_terminal.sh"
check_graphics_page
