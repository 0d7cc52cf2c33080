#!/usr/bin/env bash
# What a fuzzer's inputs reach: its replay (fuzz/replay_main.cpp) built with
# clang's source coverage into build-coverage/, run on its seeds and findings
# and on any folders given (a fuzzing run's inputs), and llvm-cov's report of
# the sources under src/ whose paths match PATTERN (all of src/ by default);
# with SHOW=1 the lines never run, first.
#   scripts/fuzz-coverage.sh NAME [PATTERN [FOLDER...]]
#   scripts/fuzz-coverage.sh terminal_input 'frontend/terminal/(key_|terminal_questions|size_limits|graphics/(capabilities|page_box))' /tmp/found
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 NAME [PATTERN [FOLDER...]]" >&2; exit 2; }
name=$1
pattern=${2:-.}
shift $(($# >= 2 ? 2 : 1))
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-coverage
for tool in clang++ llvm-profdata llvm-cov; do
  command -v $tool >/dev/null || { echo "fuzz-coverage: $tool is not installed" >&2; exit 1; }
done

flags="-fprofile-instr-generate -fcoverage-mapping"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVEDIGRA_TESTS=ON \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$build" -j "${JOBS:-4}" --target "${name}_replay" >/dev/null

profiles=$(mktemp -d)
trap 'rm -rf "$profiles"' EXIT
LLVM_PROFILE_FILE="$profiles/%p.profraw" "$build/fuzz/${name}_replay" \
  "$root/fuzz/corpus/$name" "$root/fuzz/findings/$name" "$@" >"$profiles/replay.log" 2>&1 ||
  { tail -n 20 "$profiles/replay.log" >&2; exit 1; }
tail -n 1 "$profiles/replay.log"
llvm-profdata merge -sparse "$profiles"/*.profraw -o "$profiles/merged.profdata"
mapfile -t sources < <(find "$root/src" -name '*.cpp' | grep -E "$pattern" | sort)
if [ -n "${SHOW:-}" ]; then
  llvm-cov show "$build/fuzz/${name}_replay" -instr-profile="$profiles/merged.profdata" \
    "${sources[@]}" | grep -E '^ *[0-9]+\| *0\|' || true
fi
llvm-cov report "$build/fuzz/${name}_replay" -instr-profile="$profiles/merged.profdata" \
  "${sources[@]}"
