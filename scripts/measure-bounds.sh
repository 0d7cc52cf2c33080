#!/usr/bin/env bash
# Measures what a lying or flooding terminal costs (tests/e2e/lying_terminal):
# the peak RSS of vedigra with the picture shown, for each size a terminal may
# tell (a cell of 65535 pixels, a window of 65535x65535 pixels or of 65535x65535
# cells, a resize to them, and honest terminals at the
# limits of size_limits.h), and the time from Esc to the list after a paste of
# 3,000 characters and after 4 KB of noise. Each case runs RUNS times (5);
# the median and the range are printed.
#   scripts/measure-bounds.sh [build [samples]]
set -euo pipefail
BUILD=$(realpath "${1:-build}")
SAMPLES=$(realpath "${2:-samples}")
RUNS=${RUNS:-5}
HARNESS=$BUILD/tests/e2e/lying_terminal
[ -x "$HARNESS" ] || { echo "no $HARNESS: make build-tests first" >&2; exit 1; }

# median_range NUMBER...: "median (min-max)"
median_range() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
    END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          printf "%.1f (%.1f-%.1f)", m, v[1], v[NR] }'
}

printf '%-20s %-28s %s\n' case "peak RSS MB" "Esc to the list ms"
for case in cell-pixels window-pixels cells resize largest-sixel largest-cell-sixel \
  largest-braille largest-blocks largest-kitty paste garbage; do
  rss=() esc=()
  for _ in $(seq "$RUNS"); do
    line=$("$HARNESS" "$BUILD/vedigra" "$SAMPLES" "$case" 100000 | head -1)
    rss+=("$(sed -E 's/.*peak RSS ([0-9.]+) MB.*/\1/' <<<"$line")")
    if [[ $line == *"Esc to the list"* ]]; then
      esc+=("$(sed -E 's/.*Esc to the list in ([0-9.]+) ms.*/\1/' <<<"$line")")
    fi
  done
  printf '%-20s %-28s %s\n' "$case" "$(median_range "${rss[@]}")" \
    "$([ ${#esc[@]} -gt 0 ] && median_range "${esc[@]}" || echo -)"
done
