#!/usr/bin/env bash
# Measures Esc to the whole list over ssh on a slow link, for two builds of
# vedigra side by side: Esc three seconds into a scroll of BIG.GIF, on every
# page (sixel, kitty, symbols, blocks) at 56 kbit/s and 1 Mbit/s, through
# tests/e2e/ssh_link.sh (dropbear on 127.0.0.1 in a namespace of its own,
# behind the relay of tests/e2e/link_relay.cpp). The runs are interleaved,
# the two builds turn about, and the four pages of a link and build run at
# once (each has a link of its own). Prints each run, then a table of the
# median and the range in seconds. Then the frames a second of sixel and kitty
# on a pty read without a limit, the same way.
#
#   scripts/measure-slow-link.sh BEFORE_VEDIGRA AFTER_VEDIGRA [RUNS (3)] [BUILD (build)]
#
# As root (the namespaces). BUILD holds slow_link and link_relay
# (make build-tests). The old program can take minutes a run at 56 kbit/s.
set -euo pipefail
cd "$(dirname "$0")/.."
before=$(realpath "${1:?usage: $0 BEFORE_VEDIGRA AFTER_VEDIGRA [RUNS] [BUILD]}")
after=$(realpath "${2:?usage: $0 BEFORE_VEDIGRA AFTER_VEDIGRA [RUNS] [BUILD]}")
runs=${3:-3}
build=$(realpath "${4:-build}")
slow_link=$build/tests/e2e/slow_link
relay=$build/tests/e2e/link_relay
if [ ! -x "$slow_link" ] || [ ! -x "$relay" ]; then
  echo "no $slow_link or $relay: make build-tests" >&2
  exit 1
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/vedigra-measure-link.XXXXXX")
trap 'rm -rf "$work"' EXIT

pages=(sixel kitty symbols blocks)
rates=(7000 125000)
name() { [ "$1" = "$before" ] && echo before || echo after; }

# Esc to the list in seconds, or "fail".
one() {
  local vedigra=$1 page=$2 rate=$3 out
  out=$(bash tests/e2e/ssh_link.sh "$vedigra" samples "$slow_link" "$relay" "$page" "$rate" 600000 2>&1) || true
  sed -n 's/.*Esc to the list in \([0-9]*\) ms.*/\1/p' <<< "$out" | awk '{ printf "%.3f\n", $1 / 1000 }' | grep . || echo fail
}

for ((run = 1; run <= runs; run++)); do
  for rate in "${rates[@]}"; do
    order=("$before" "$after")
    ((run % 2 == 0)) && order=("$after" "$before")
    for vedigra in "${order[@]}"; do
      for page in "${pages[@]}"; do
        one "$vedigra" "$page" "$rate" > "$work/$(name "$vedigra")-$page-$rate-$run" &
      done
      wait
      for page in "${pages[@]}"; do
        echo "run $run, $(name "$vedigra"), $page, $rate bytes/s: $(cat "$work/$(name "$vedigra")-$page-$rate-$run") s"
      done
    done
  done
done

# median and range of the runs in files $@ (ignoring failures)
summary() {
  cat "$@" | grep -v fail | sort -n | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "-"; exit }
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.2f (%.2f-%.2f)", m, v[1], v[NR] }'
}

echo
echo "Esc 3 s into a scroll to the whole list, seconds: median (range) of $runs runs"
echo "| page | 56 kbit/s before | 56 kbit/s after | 1 Mbit/s before | 1 Mbit/s after |"
echo "|---|---|---|---|---|"
for page in "${pages[@]}"; do
  row="| $page |"
  for rate in "${rates[@]}"; do
    for which in before after; do
      row+=" $(summary "$work/$which-$page-$rate-"*) |"
    done
  done
  echo "$row"
done

echo
echo "Frames a second on a pty read without a limit (sixel and kitty): median (range) of $runs runs"
for ((run = 1; run <= runs; run++)); do
  for kind in sixel kitty; do
    for which in before after; do
      vedigra=$before
      [ "$which" = after ] && vedigra=$after
      (cd samples && "$slow_link" --answer "$kind" --whole-first-frame --limit 600000 -- "$vedigra") |
        sed -n 's/.* \([0-9.]*\) frames a second.*/\1/p' >> "$work/fps-$kind-$which"
    done
  done
done
for kind in sixel kitty; do
  for which in before after; do
    echo "$kind $which: $(summary "$work/fps-$kind-$which")"
  done
done
