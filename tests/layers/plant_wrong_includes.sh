#!/usr/bin/env bash
# Usage: plant_wrong_includes.sh CHECK SRC_DIR BENCH_DIR "PROGRAM_FOLDER..." SERVICE_HEADER...
#
# The include check must see what it is there for: in copies of the tree it
# is run on once with each wrong include planted, and must fail and name the
# file, and on the copy as it is, where it must pass.
set -uo pipefail
check=$1
src=$2
bench=$3
folders=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

copy_tree() {
  rm -rf "$work/src" "$work/bench"
  cp -r "$src" "$work/src"
  cp -r "$bench" "$work/bench"
}

# FILE (relative to the tree's top), the line to plant.
planted() {
  local file=$1 include=$2
  shift 2
  copy_tree
  printf '%s\n' "$include" >>"$work/$file"
  if "$check" "$work/src" "$work/bench" "$folders" "$@" >"$work/out" 2>&1; then
    echo "FAIL: $include in $file was not caught"
    failures=$((failures + 1))
  elif ! grep -qF "$file:" "$work/out"; then
    echo "FAIL: $include in $file was caught but not named: $(cat "$work/out")"
    failures=$((failures + 1))
  fi
}

services=("$@")
run_planted() { planted "$1" "$2" "${services[@]}"; }

run_planted src/gif/parser.cpp '#include "platform/machine/machine.h"'
run_planted src/display/view.cpp '#include "frontend/terminal/terminal_frontend.h"'
run_planted src/shell/state.h '#include "platform/monitor.h"'
run_planted src/console/console.cpp '#include <unistd.h>'
run_planted src/selector/file_list.cpp '#include "../platform/machine/dos_kernel.h"'
run_planted src/platform/dos.h '#include "platform/machine/dos_kernel.h"'
run_planted src/platform/machine/machine.cpp '#include "shell/shell.h"'
run_planted src/shell/load.cpp '#include "gif/decoder_state.h"'
run_planted src/apps/vedigra-render/render_frontend.cpp '#include "display/render_state.h"'
run_planted bench/main.cpp '#include "gif/lzw.h"'
run_planted bench/bench_pc.cpp '#include "display/render_state.h"'

copy_tree
"$check" "$work/src" "$work/bench" "$folders" "${services[@]}" >"$work/out" 2>&1 ||
  { echo "FAIL: the unchanged tree does not pass: $(cat "$work/out")"; failures=$((failures + 1)); }

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "every planted include was caught"
