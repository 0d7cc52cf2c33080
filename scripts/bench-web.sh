#!/usr/bin/env bash
# The load path in WebAssembly against the native one, in one run on the same
# corpus: vedigra-bench of the web build under node, and its native twin
# vedigra-bench-own (both without the peers, so both time the same files).
#
#   scripts/bench-web.sh NATIVE_BUILD WEB_BUILD [--corpus DIR]...
set -euo pipefail
native=${1:?usage: $0 NATIVE_BUILD WEB_BUILD [--corpus DIR]...}
web=${2:?usage: $0 NATIVE_BUILD WEB_BUILD [--corpus DIR]...}
shift 2

rate() { sed -n 's/^load path: \([0-9.]*\) Mpixel\/s.*/\1/p'; }

echo "native (vedigra-bench-own):"
native_line=$("$native/bench/vedigra-bench-own" "$@" | tail -1)
echo "  $native_line"
echo "WebAssembly under node $(node --version) (vedigra-bench.js):"
wasm_line=$(node --no-experimental-fetch "$web/bench/vedigra-bench.js" "$@" | tail -1)
echo "  $wasm_line"
native_rate=$(rate <<<"$native_line")
wasm_rate=$(rate <<<"$wasm_line")
awk -v w="$wasm_rate" -v n="$native_rate" \
  'BEGIN { printf "load path in WebAssembly: %.1f Mpixel/s, %.2f x native (%.1f Mpixel/s)\n", w, w / n, n }'
