#!/usr/bin/env bash
# Keeps a fuzzer's finding as a named fixture (fuzz/README.md): the input
# that failed, made as small as libFuzzer can make it while it fails the same
# way, saved as fuzz/findings/NAME/WHAT. From then on the fuzz replay (make
# fuzz, make test) and the test FuzzReplay.NAME of every build run it. What
# remains is the mend and a test of the sound behaviour in the area's own
# tests, which name the fixture; the three go in one commit.
# Usage: scripts/keep-fuzz-finding.sh BUILD NAME ARTIFACT WHAT
#   BUILD     the fuzz build (build-fuzz)
#   NAME      the fuzzer (loadgif for fuzz/loadgif_fuzzer.cpp)
#   ARTIFACT  the input it left in fuzz-out/NAME/
#   WHAT      what the input shows, in small letters, digits and hyphens
#             (lzw-code-past-the-table, for one)
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 BUILD NAME ARTIFACT WHAT" >&2; exit 2; }
build=$1 name=$2 artifact=$3 what=$4
root=$(cd "$(dirname "$0")/.." && pwd)
binary=$build/fuzz/${name}_fuzzer
[ -x "$binary" ] || { echo "keep-fuzz-finding: no $binary (make fuzz builds it)" >&2; exit 1; }
[ -f "$artifact" ] || { echo "keep-fuzz-finding: no $artifact" >&2; exit 1; }
[[ $what =~ ^[a-z0-9]+(-[a-z0-9]+)*$ ]] ||
  { echo "keep-fuzz-finding: '$what': small letters, digits and hyphens" >&2; exit 2; }
fixture=$root/fuzz/findings/$name/$what
[ ! -e "$fixture" ] || { echo "keep-fuzz-finding: $fixture exists already" >&2; exit 1; }
mkdir -p "$(dirname "$fixture")"

# A crash can be made smaller; a timeout or a leak is kept as it came.
small=$(mktemp)
trap 'rm -f "$small"' EXIT
if "$binary" -minimize_crash=1 -runs=20000 -exact_artifact_path="$small" "$artifact" \
  >/dev/null 2>&1 && [ -s "$small" ]; then
  install -m 644 "$small" "$fixture"
else
  install -m 644 "$artifact" "$fixture"
fi
# It must still fail, or it shows nothing.
if "$binary" -runs=0 "$fixture" >/dev/null 2>&1; then
  rm -f "$fixture"
  echo "keep-fuzz-finding: $artifact no longer fails: nothing kept" >&2
  exit 1
fi
echo "kept ${fixture#"$root/"} ($(stat -c %s "$fixture") bytes, from $(stat -c %s "$artifact"))"
echo "next: a test in the area's tests that loads it and states the sound behaviour, the mend,"
echo "      and one commit of the three; FuzzReplay.$name then runs it in every build."
