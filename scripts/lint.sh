#!/usr/bin/env bash
# The lint gate (make lint): the quick checks that come before any build.
#   - clang-format: every C++ file of ours laid out as .clang-format says (a
#     table aligned by hand stands between `// clang-format off` and
#     `// clang-format on`);
#   - ShellCheck: every shell script, as .shellcheckrc sets it up (a warning
#     that is wrong is silenced where it is, with the reason);
#   - clang-tidy: src/, with the checks of .clang-tidy, on the compile
#     commands of a build folder that is only configured.
# Every compile of the tree is -Werror besides (CMakeLists.txt), so the build
# that follows is the fourth check.
# Usage: scripts/lint.sh [BUILD_FOLDER [JOBS]]   (build-lint, every core)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-lint}
jobs=${2:-$(nproc)}

for tool in clang-format clang-tidy run-clang-tidy shellcheck cmake; do
  command -v "$tool" >/dev/null ||
    { echo "lint: $tool is not installed (scripts/install-deps.sh lint)" >&2; exit 1; }
done

failed=()
step() {
  local name=$1 start=$SECONDS
  shift
  if "$@"; then
    echo "lint: $name passed ($((SECONDS - start)) s)"
  else
    echo "lint: $name FAILED ($((SECONDS - start)) s)"
    failed+=("$name")
  fi
}

cxx_files() {
  find src tests bench tools fuzz -name node_modules -prune -o \
    \( -name '*.cpp' -o -name '*.h' \) -print | sort
}

shell_scripts() {
  printf '%s\n' run test .ci/run
  find scripts tests fuzz -name node_modules -prune -o -name '*.sh' -print | sort
}

check_format() {
  local files
  mapfile -t files < <(cxx_files)
  clang-format --dry-run --Werror "${files[@]}"
}

check_scripts() {
  local scripts
  mapfile -t scripts < <(shell_scripts)
  shellcheck "${scripts[@]}"
}

# The files of src/ that only the web build compiles (under emcmake) are
# checked with the tree's language and warnings, apart from those written
# for WebAssembly alone: on emscripten's headers, or a _wasm twin of a
# native file (docs/CONVENTIONS.md).
check_tidy() {
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug >/dev/null || return 1
  local tidy_log=$build/clang-tidy.log status=0
  run-clang-tidy -p "$build" -j "$jobs" -quiet "$PWD/src/" >"$tidy_log" 2>&1 || status=1
  local compiled others
  compiled=$(grep -o '"file": "[^"]*"' "$build/compile_commands.json" | cut -d'"' -f4)
  mapfile -t others < <(find "$PWD/src" -name '*.cpp' | sort | while read -r file; do
    grep -qxF "$file" <<<"$compiled" || [[ $file == *_wasm.cpp ]] || grep -q '<emscripten' "$file" ||
      echo "$file"
  done)
  if [ ${#others[@]} -gt 0 ]; then
    clang-tidy --quiet "${others[@]}" -- -std=c++20 -I"$PWD/src" -Wall -Wextra \
      -Wno-missing-field-initializers -Wconversion -Wsign-conversion -Wshadow >>"$tidy_log" 2>&1 ||
      status=1
  fi
  # The findings, without the counts of warnings in headers that were not shown.
  sed 's/\x1b\[[0-9;]*m//g' "$tidy_log" | grep -v -e '^[0-9]* warnings\? generated\.$' \
    -e '^Suppressed [0-9]* warnings' -e '^Use -header-filter' -e '^clang-tidy-[0-9]* ' -e '^$' || true
  return "$status"
}

step clang-format check_format
step shellcheck check_scripts
step clang-tidy check_tidy

if [ ${#failed[@]} -gt 0 ]; then
  echo "lint: failed: ${failed[*]}" >&2
  exit 1
fi
echo "lint: every check passed"
