#!/usr/bin/env bash
# The README's pictures, into docs/: the page's main screen and BIG.GIF's
# first frame in chromium, the page on a phone upright and sideways, and
# BIG.GIF in xterm's sixel on a virtual X display.
#
#   scripts/screenshots.sh [NATIVE_BUILD [WEB_BUILD]]    (after make build web)
set -euo pipefail
cd "$(dirname "$0")/.."
native=$(realpath "${1:-build}")
web=$(realpath "${2:-build-web}")
docs=$(realpath docs)
work=$(mktemp -d "${TMPDIR:-/tmp}/vedigra-shots.XXXXXX")
server='' xvfb='' terminal=
cleanup() {
  for pid in $terminal $xvfb $server; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The page.
(cd tests/browser && npm ci --no-audit --no-fund --loglevel=error)
node scripts/serve-web.mjs "$web/site" 0 > "$work/server" &
server=$!
for _ in $(seq 50); do grep -q http "$work/server" && break; sleep 0.1; done
node tests/browser/screenshots.mjs "$(grep -o 'http[^ ]*' "$work/server")" "$docs"

# The terminal: xterm as a VT340, 100x35 cells.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
DISPLAY=:$(cat "$work/display")
export DISPLAY HOME=$work
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
(cd samples && exec xterm -ti vt340 -xrm 'XTerm*numColorRegisters: 256' -xrm 'XTerm*allowWindowOps: true' \
  -b 0 -bw 0 -geometry 100x35+0+0 -fa 'DejaVu Sans Mono' -fs 11 -e "$native/vedigra") &
terminal=$!
sleep 2
xdotool key Return
sleep 0.5
xdotool key Return
sleep 2
import -window root -crop 900x665+0+0 +repage "$docs/xterm-big-gif.png"
echo "written: docs/web-main-screen.png docs/web-big-gif.png docs/web-phone-portrait.png docs/web-phone-landscape.png docs/xterm-big-gif.png"
