#!/usr/bin/env bash
# The graphics page in konsole, which answers the kitty graphics query (and
# DA1 with sixel too): kitty graphics, on a virtual X display of the
# script's own (x_terminal.sh), black on white in a profile of the test's.
#
#   graphics_konsole.sh path/to/vedigra path/to/vedigra-render SAMPLES

# 100x35 cells of 9x18 pixels, no margin, no scroll bar: the text area is
# 900x630 at (3, 32), under konsole's tool bar. The page is placed over whole
# cells and scaled by konsole: 93x35 cells from column 3, 837x630 at (27, 0).
WINDOW=900x630 ORIGIN=+3+32 BOX=837x630+27+0 LEFT=27 LIST_SLACK=40 TOOLS=konsole
launch_terminal() {
  mkdir -p "$HOME/.local/share/konsole"
  cat > "$HOME/.local/share/konsole/vedigra.profile" <<'PROFILE'
[Appearance]
ColorScheme=BlackOnWhite
Font=DejaVu Sans Mono,11,-1,5,50,0,0,0,0,0

[General]
Name=vedigra
Parent=FALLBACK/
TerminalColumns=100
TerminalRows=35
TerminalMargin=0
ShowTerminalSizeHint=false

[Scrolling]
ScrollBarPosition=2
PROFILE
  XDG_RUNTIME_DIR=$HOME konsole --separate --hide-menubar --hide-tabbar --profile vedigra \
    -e sh -c "$1" >/dev/null 2>&1 &
  TERMINAL_PID=$!
}
source "$(dirname "$0")/x_terminal.sh"
check_graphics_page
