#!/usr/bin/env bash
# Usage: scripts/bench-ab.sh BENCH_A BENCH_B ROUNDS [--corpus DIR]...
#
# Two builds of vedigra-bench, A and B (each a command and its options, split
# at spaces: "build/bench/vedigra-bench --baseline-build"), run in turn (A B A B ...) over the same
# corpus (make bench's by default), ROUNDS times each. Every run gives, for
# its total and each size class, the load path's and the LZW alone's speed
# over Wuffs' (or, without Wuffs, over giflib's): a peer timed in the same
# process, so that the machine's drift between runs cancels out. For each
# figure it prints A's and B's medians and ranges over the rounds, and the
# median and range of B over A, taken round by round. Each run's table is
# kept in AB_KEEP (a folder) when that is set.
set -euo pipefail
usage() {
  echo "usage: $0 BENCH_A BENCH_B ROUNDS [--corpus DIR]..." >&2
  exit 2
}
[ $# -ge 3 ] || usage
a=$1 b=$2 rounds=$3
shift 3
[ $# -gt 0 ] || set -- --corpus samples --corpus tests/fixtures --corpus /usr/share/apache2/icons \
  --corpus /usr/share/nagios/htdocs/images --corpus /usr/share/doc/sqlite3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The figures of one table, a line each: "GROUP FIGURE VALUE", GROUP "total" or
# a size class, FIGURE load/PEER or lzw/PEER: the speed of the load path or
# the LZW alone over a peer's, from the Mpixel/s columns.
figures() {
  awk '
    /^corpus / || /^size of file/ {
      # The decoders are the columns after Mpixel, up to the first ratio.
      n = split($0, h, / +/); d = 0
      for (i = 1; i <= n && h[i] != "Mpixel"; ++i) {}
      for (++i; i <= n && h[i] !~ /\//; ++i) {
        if (h[i] == "path" || h[i] == "alone") continue
        name[++d] = h[i] == "load" ? "load" : h[i] == "lzw" ? "lzw" : h[i]
      }
      ratios = n - i + 1
      next
    }
    /^total / || /^(< 8 KB|8-32 KB|32-128 KB|>= 128 KB) / {
      group = substr($0, 1, 52); sub(/ +$/, "", group); gsub(/ /, "", group)
      m = split($0, f, / +/)
      for (k = 1; k <= d; ++k) speed[name[k]] = f[m - ratios - d + k]
      for (k = 3; k <= d; ++k) {
        printf "%s load/%s %.4f\n", group, name[k], speed["load"] / speed[name[k]]
        if (name[k] == "Wuffs") printf "%s lzw/%s %.4f\n", group, name[k], speed["lzw"] / speed[name[k]]
      }
    }' "$1"
}

for round in $(seq "$rounds"); do
  for side in a b; do
    bench=$a
    [ "$side" = b ] && bench=$b
    read -r -a command <<<"$bench"
    "${command[@]}" "$@" >"$work/$side.$round.txt"
    figures "$work/$side.$round.txt" >"$work/$side.$round.fig"
    [ -n "${AB_KEEP:-}" ] && cp "$work/$side.$round.txt" "$AB_KEEP/$side.$round.txt"
  done
  echo "round $round: A $(tail -1 "$work/a.$round.txt")" >&2
  echo "round $round: B $(tail -1 "$work/b.$round.txt")" >&2
done

# "GROUP RATIO" then the values of A, of B and of B/A, round by round.
printf '%-10s %-15s %22s %22s %22s\n' group figure "A median (range)" "B median (range)" "B/A median (range)"
cat "$work"/a.*.fig | awk '{print $1, $2}' | sort -u | while read -r group ratio; do
  for round in $(seq "$rounds"); do
    av=$(awk -v g="$group" -v r="$ratio" '$1 == g && $2 == r {print $3}' "$work/a.$round.fig")
    bv=$(awk -v g="$group" -v r="$ratio" '$1 == g && $2 == r {print $3}' "$work/b.$round.fig")
    echo "$av $bv"
  done | awk -v g="$group" -v r="$ratio" '
    function median(x, n,   i, j, t) {
      for (i = 2; i <= n; ++i) for (j = i; j > 1 && x[j - 1] > x[j]; --j) { t = x[j]; x[j] = x[j - 1]; x[j - 1] = t }
      return n % 2 ? x[(n + 1) / 2] : (x[n / 2] + x[n / 2 + 1]) / 2
    }
    function show(x, n,   lo, hi, i) {
      lo = hi = x[1]; for (i = 2; i <= n; ++i) { if (x[i] < lo) lo = x[i]; if (x[i] > hi) hi = x[i] }
      return sprintf("%.3f (%.3f-%.3f)", median(x, n), lo, hi)
    }
    { ++n; A[n] = $1; B[n] = $2; R[n] = $2 / $1 }
    END { printf "%-10s %-15s %22s %22s %22s\n", g, r, show(A, n), show(B, n), show(R, n) }'
done
