#!/usr/bin/env bash
# Counts the WebAssembly SIMD instructions of the page's two modules (binaryen's
# wasm-dis, which emscripten brings): some in the first, none in the second,
# which has no bulk memory instructions either (browsers without SIMD may
# lack them too).
#
#   simd_in_one_module.sh WITH.wasm WITHOUT.wasm
set -euo pipefail
with=${1:?usage: $0 WITH.wasm WITHOUT.wasm}
without=${2:?usage: $0 WITH.wasm WITHOUT.wasm}
# A vector value (v128), a lane shape (i8x16.add, f32x4.mul, ...) or bulk memory.
simd_instructions() {
  wasm-dis "$1" | grep -c -E 'v128|[if](8|16|32|64)x(2|4|8|16)\.|memory\.(fill|copy|init)|data\.drop' || true
}
in_with=$(simd_instructions "$with")
in_without=$(simd_instructions "$without")
echo "$with: $in_with lines with SIMD or bulk memory; $without: $in_without"
if [ "$in_with" -eq 0 ]; then echo "FAIL: $with has no SIMD" >&2; exit 1; fi
if [ "$in_without" -ne 0 ]; then echo "FAIL: $without has SIMD" >&2; exit 1; fi
echo PASS
