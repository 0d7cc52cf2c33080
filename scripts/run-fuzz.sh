#!/usr/bin/env bash
# Runs a libFuzzer target for a number of seconds on a seed corpus of the
# samples and the test fixtures; fails on any finding (crash, sanitizer
# report, leak, timeout), whose input is kept in fuzz-out/.
# Usage: scripts/run-fuzz.sh BINARY SECONDS
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 BINARY SECONDS" >&2; exit 2; }
binary=$1
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
mkdir -p "$root/fuzz-out"

# The first directory takes the inputs the run finds; the seeds stay as they are.
"$binary" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
  -artifact_prefix="$root/fuzz-out/" "$corpus" "$root/samples" "$root/tests/fixtures"
