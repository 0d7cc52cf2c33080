#!/usr/bin/env bash
# Runs a libFuzzer target for a number of seconds on the seed corpus kept in
# fuzz/corpus/ (inputs of the form loadgif_fuzzer.cpp describes); fails on any
# finding (crash, sanitizer report, leak, timeout), whose input is kept in
# fuzz-out/. With FUZZ_KEEP=1 the inputs that reached new code are merged into
# fuzz/corpus/ afterwards, to be committed, so that the next runs start from
# what this one found.
# Usage: [FUZZ_KEEP=1] scripts/run-fuzz.sh BINARY SECONDS
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 BINARY SECONDS" >&2; exit 2; }
binary=$1
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
seeds=$root/fuzz/corpus

found=$(mktemp -d)
trap 'rm -rf "$found"' EXIT
mkdir -p "$root/fuzz-out"

# The first directory takes the inputs the run finds; the seeds stay as they are.
"$binary" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
  -artifact_prefix="$root/fuzz-out/" "$found" "$seeds"

if [ "${FUZZ_KEEP:-0}" = 1 ]; then
  "$binary" -merge=1 "$seeds" "$found"
  echo "fuzz/corpus: $(find "$seeds" -type f | wc -l) inputs"
fi
