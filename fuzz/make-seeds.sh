#!/usr/bin/env bash
# Writes the LoadGif fuzzer's first seeds into fuzz/corpus/loadgif/: small
# samples and every test fixture, each followed by a script and the control
# byte that gives the script's length and the zoom (see loadgif_fuzzer.cpp).
# A fuzz run with FUZZ_KEEP=1 adds what it finds to the corpus
# (scripts/run-fuzz.sh).
# Usage: fuzz/make-seeds.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=$root/fuzz/corpus/loadgif
mkdir -p "$corpus"

# FILE, NAME, CONTROL BITS (zoom), SCRIPT BYTES (decimal)...
seed() {
  local file=$1 name=$2 zoom=$3
  shift 3
  local out="$corpus/$name"
  cat "$file" >"$out"
  local byte
  for byte in "$@"; do printf '%b' "\\$(printf '%03o' "$byte")" >>"$out"; done
  printf '%b' "\\$(printf '%03o' $(($# | zoom)))" >>"$out"
}

# Script bytes: prompt 0 yes, 1 no; view: 0 Esc, 1 Home, 2 End, 3 Up, 4 Down,
# 5 Left, 6 Right, 7 a letter, 8 Enter, 19 to 249 in steps of 10: polls without a key.
pan=(0 4 99 8 2 1 6 99 5 7 3 49 0)
for file in "$root"/tests/fixtures/*.gif "$root"/samples/{RAMP,DAMAGED,TWOIMAGE}.GIF; do
  name=$(basename "$file")
  seed "$file" "${name%.*}-pan" 0 "${pan[@]}"
done
seed "$root/samples/TWOIMAGE.GIF" TWOIMAGE-decline-second 0 0 0 1
seed "$root/samples/RAMP.GIF" RAMP-decline 0 1
seed "$root/samples/RAMP.GIF" RAMP-no-zoom $((0x40 | 0x80)) 0 6 99 5 2 0
seed "$root/tests/fixtures/interlaced-10-rows.gif" interlaced-no-zoom-y $((0x80)) 0 4 0
