#!/usr/bin/env bash
# The fuzzers of a fuzz build (make fuzz), each NAME_fuzzer with its seeds in
# fuzz/corpus/NAME/ and its findings in fuzz/findings/NAME/ (fuzz/README.md).
#   replay: every seed and every finding once (-runs=0), each fuzzer in turn;
#           a finding among them fails every run, not one run in many.
#   fuzz:   each fuzzer for SECONDS from its seeds; fails on any finding
#           (crash, sanitizer report, leak, timeout), whose input is kept in
#           fuzz-out/NAME/ with the way to make it a named fixture. With
#           FUZZ_KEEP=1 the inputs that reached new code are merged into
#           fuzz/corpus/NAME/ afterwards, to be committed.
# Usage: scripts/run-fuzz.sh replay BUILD
#        [FUZZ_KEEP=1] scripts/run-fuzz.sh fuzz BUILD SECONDS
set -euo pipefail
usage() { echo "usage: $0 replay BUILD | $0 fuzz BUILD SECONDS" >&2; exit 2; }
[ $# -ge 2 ] || usage
mode=$1
build=$2
root=$(cd "$(dirname "$0")/.." && pwd)
case "$mode" in
  replay) [ $# -eq 2 ] || usage ;;
  fuzz) [ $# -eq 3 ] || usage; seconds=$3 ;;
  *) usage ;;
esac

mapfile -t fuzzers < <(find "$root/fuzz" -maxdepth 1 -name '*_fuzzer.cpp' -printf '%f\n' | sed 's/_fuzzer\.cpp$//' | sort)
[ ${#fuzzers[@]} -gt 0 ] || { echo "run-fuzz: no fuzz/*_fuzzer.cpp" >&2; exit 1; }

failed=()
for name in "${fuzzers[@]}"; do
  binary=$build/fuzz/${name}_fuzzer
  [ -x "$binary" ] || { echo "run-fuzz: $binary is not built (make fuzz builds it)" >&2; exit 1; }
  seeds=$root/fuzz/corpus/$name
  findings=$root/fuzz/findings/$name
  inputs=()
  for folder in "$seeds" "$findings"; do [ -d "$folder" ] && inputs+=("$folder"); done
  out=$root/fuzz-out/$name
  mkdir -p "$out"
  if [ "$mode" = replay ]; then
    echo "run-fuzz: $name: replaying ${inputs[*]#"$root/"}"
    if ! "$binary" -runs=0 -timeout=20 -artifact_prefix="$out/" "${inputs[@]}" \
      2>"$build/$name-replay.log"; then
      tail -n 40 "$build/$name-replay.log" >&2
      failed+=("$name")
    fi
    continue
  fi
  mkdir -p "$seeds"
  found=$(mktemp -d)
  # The first folder takes the inputs the run finds; the seeds stay as they are.
  if ! "$binary" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$out/" "$found" "${inputs[@]}"; then
    echo "run-fuzz: $name found an input that fails, in ${out#"$root/"}/; keep it as a named fixture:" >&2
    echo "    scripts/keep-fuzz-finding.sh $build $name ${out#"$root/"}/<crash-...> <what-it-shows>" >&2
    failed+=("$name")
  elif [ "${FUZZ_KEEP:-0}" = 1 ]; then
    "$binary" -merge=1 "$seeds" "$found"
    echo "fuzz/corpus/$name: $(find "$seeds" -type f | wc -l) inputs"
  fi
  rm -rf "$found"
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "run-fuzz: $mode failed: ${failed[*]}" >&2
  exit 1
fi
echo "run-fuzz: $mode passed: ${fuzzers[*]}"
