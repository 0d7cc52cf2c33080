#!/usr/bin/env bash
# Usage: plant_wrong_includes.sh CHECK SRC_DIR "PROGRAM_FOLDER..." SERVICE_HEADER...
#
# The include check must see what it is there for: in copies of the tree it
# is run on once with each wrong include planted, and must fail and name the
# file, and on the copy as it is, where it must pass.
set -uo pipefail
check=$1
src=$2
folders=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# FILE (relative to src), the line to plant.
planted() {
  local file=$1 include=$2
  rm -rf "$work/src"
  cp -r "$src" "$work/src"
  printf '%s\n' "$include" >>"$work/src/$file"
  if "$check" "$work/src" "$folders" "$@" >"$work/out" 2>&1; then
    echo "FAIL: $include in $file was not caught"
    failures=$((failures + 1))
  elif ! grep -qF "$file:" "$work/out"; then
    echo "FAIL: $include in $file was caught but not named: $(cat "$work/out")"
    failures=$((failures + 1))
  fi
}

services=("$@")
run_planted() { planted "$1" "$2" "${services[@]}"; }

run_planted gif/parser.cpp '#include "platform/machine/machine.h"'
run_planted display/view.cpp '#include "frontend/terminal/terminal_frontend.h"'
run_planted shell/state.h '#include "platform/monitor.h"'
run_planted console/console.cpp '#include <unistd.h>'
run_planted selector/file_list.cpp '#include "../platform/machine/dos_kernel.h"'
run_planted platform/dos.h '#include "platform/machine/dos_kernel.h"'
run_planted platform/machine/machine.cpp '#include "shell/shell.h"'

rm -rf "$work/src"
cp -r "$src" "$work/src"
"$check" "$work/src" "$folders" "${services[@]}" >"$work/out" 2>&1 ||
  { echo "FAIL: the unchanged tree does not pass: $(cat "$work/out")"; failures=$((failures + 1)); }

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "every planted include was caught"
