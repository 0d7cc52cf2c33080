#!/usr/bin/env bash
# The load path in WebAssembly against the native one, on the same corpus:
# vedigra-bench of the web build under node, and its native twin
# vedigra-bench-own (both without the peers, so both time the same files).
#
#   scripts/bench-web.sh NATIVE_BUILD WEB_BUILD [--corpus DIR]...
#
# The two cannot share a process, and one binary's figure moves by a third
# between runs on a busy machine, so they run in turn, BENCH_WEB_ROUNDS times
# (5 by default), the one that goes first changing every round. Each round's
# ratio is its wasm figure over its native one; the last line gives the
# medians of the rounds, and the range of their ratios.
set -euo pipefail
native=${1:?usage: $0 NATIVE_BUILD WEB_BUILD [--corpus DIR]...}
web=${2:?usage: $0 NATIVE_BUILD WEB_BUILD [--corpus DIR]...}
shift 2
rounds=${BENCH_WEB_ROUNDS:-5}
[[ $rounds =~ ^[1-9][0-9]*$ ]] || {
  echo "$0: BENCH_WEB_ROUNDS must be a count of rounds, not '$rounds'" >&2
  exit 2
}

rate() { sed -n 's/^load path: \([0-9.]*\) Mpixel\/s.*/\1/p' | grep . || {
  echo "$0: no 'load path:' line from the bench" >&2
  exit 1
}; }
native_rate() { "$native/bench/vedigra-bench-own" "$@" | tail -1 | rate; }
wasm_rate() { node --no-experimental-fetch "$web/bench/vedigra-bench.js" "$@" | tail -1 | rate; }

echo "native: vedigra-bench-own; WebAssembly: vedigra-bench.js under node $(node --version)"
figures=()
for round in $(seq "$rounds"); do
  if ((round % 2)); then
    n=$(native_rate "$@")
    w=$(wasm_rate "$@")
  else
    w=$(wasm_rate "$@")
    n=$(native_rate "$@")
  fi
  figures+=("$n $w")
  awk -v r="$round" -v n="$n" -v w="$w" \
    'BEGIN { printf "round %d: native %.1f Mpixel/s, WebAssembly %.1f, %.2f x native\n", r, n, w, w / n }'
done

printf '%s\n' "${figures[@]}" | awk '
  function median(a, k,   s, i, j, t) {
    for (i = 1; i <= k; i++) s[i] = a[i]
    for (i = 2; i <= k; i++)
      for (j = i; j > 1 && s[j - 1] > s[j]; j--) { t = s[j]; s[j] = s[j - 1]; s[j - 1] = t }
    return k % 2 ? s[(k + 1) / 2] : (s[k / 2] + s[k / 2 + 1]) / 2
  }
  { k++; n[k] = $1; w[k] = $2; r[k] = $2 / $1
    if (k == 1 || r[k] < low) low = r[k]
    if (k == 1 || r[k] > high) high = r[k] }
  END {
    printf "load path in WebAssembly: %.1f Mpixel/s, %.2f x native (%.1f Mpixel/s); " \
           "medians of %d rounds, the ratio %.2f-%.2f\n", median(w, k), median(r, k), median(n, k), k, low, high
  }'
