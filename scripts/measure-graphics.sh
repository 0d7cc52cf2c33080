#!/usr/bin/env bash
# Measures the graphics page in a real sixel terminal (xterm -ti vt340 under
# Xvfb), with the program's reads and writes traced:
#   - the time from the Enter that confirms BIG.GIF (800x600) to its first
#     frame written out to the terminal (xterm has taken every byte of it);
#   - the frames per second of the running scroll down its 252 rows;
#   - the CPU time of the program and of xterm while the view stands open
#     for 10 s, and while it scrolls.
#   scripts/measure-graphics.sh [build/vedigra [samples]]
set -u
VEDIGRA=$(realpath "${1:-build/vedigra}")
SAMPLES=$(realpath "${2:-samples}")
for tool in Xvfb xterm xdotool strace python3; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
WORK=$(mktemp -d "${TMPDIR:-/tmp}/vedigra-measure.XXXXXX")
[ -n "${KEEP:-}" ] && echo "trace in $WORK" >&2
XVFB_PID='' XTERM_PID=
cleanup() {
  [ -n "$XTERM_PID" ] && kill "$XTERM_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  [ -n "${KEEP:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
DISPLAY=:$(cat "$WORK/display")
export DISPLAY
cd "$SAMPLES" || exit 1
xterm -ti vt340 -xrm 'XTerm*numColorRegisters: 256' -xrm 'XTerm*allowWindowOps: true' \
  -b 0 -bw 0 -geometry 100x35+0+0 -fa 'DejaVu Sans Mono' -fs 11 \
  -e sh -c "echo \$\$ > '$WORK/pid'; exec strace -ttt -e trace=read,write,poll -s 24 -o '$WORK/trace' '$VEDIGRA'" &
XTERM_PID=$!
sleep 3
PID=$(pgrep -P "$(cat "$WORK/pid")" | head -1)  # the program, strace's child

cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }  # user + system, in clock ticks
TICKS=$(getconf CLK_TCK)

xdotool key Return
sleep 1
xdotool key Return
sleep 3
before=$(cpu "$PID") xbefore=$(cpu "$XTERM_PID")
sleep 10
after=$(cpu "$PID") xafter=$(cpu "$XTERM_PID")
echo "open view, 10 s: vedigra $(((after - before) * 1000 / TICKS)) ms of CPU, xterm $(((xafter - xbefore) * 1000 / TICKS)) ms"
before=$(cpu "$PID") xbefore=$(cpu "$XTERM_PID")
xdotool key Down
sleep 8
after=$(cpu "$PID") xafter=$(cpu "$XTERM_PID")
echo "the scroll and 8 s: vedigra $(((after - before) * 1000 / TICKS)) ms of CPU, xterm $(((xafter - xbefore) * 1000 / TICKS)) ms"
xdotool key Escape
sleep 1
xdotool key Escape
sleep 1

python3 - "$WORK/trace" <<'PY'
import re, sys
calls = []
for line in open(sys.argv[1], encoding="latin-1"):
    m = re.match(r"(\d+\.\d+) (\w+)\((?:\d+, (\"(?:[^\"\\]|\\.)*\"))?", line)
    result = re.search(r"= (-?\d+)", line)
    if m:
        calls.append((float(m.group(1)), m.group(2), m.group(3) or "",
                      int(result.group(1)) if result else 0))
enters = [c for c in calls if c[1] == "read" and c[2] == '"\\r"']
downs = [c for c in calls if c[1] == "read" and c[2] == '"\\33[B"']
confirm = enters[1][0]
frames = [c for c in calls if c[1] == "write" and c[2].startswith('"\\33[?2026h') and c[0] > confirm]
first = frames[0]
done = next(c for c in calls if c[1] == "poll" and c[0] > first[0])
print(f"Enter to the first frame written out: {(done[0] - confirm) * 1000:.0f} ms "
      f"(its first byte after {(first[0] - confirm) * 1000:.0f} ms)")
down = downs[0][0]
scroll = [c for c in frames if c[0] > down]
# The scroll's frames follow each other at most a few frames apart.
run = [scroll[0]]
for c in scroll[1:]:
    if c[0] - run[-1][0] > 0.5:
        break
    run.append(c)
seconds = run[-1][0] - run[0][0]
print(f"scroll: {len(run)} frames in {seconds:.2f} s, {(len(run) - 1) / seconds:.1f} frames per second, "
      f"{sum(c[3] for c in run) / len(run) / 1000:.0f} KB a frame")
PY
