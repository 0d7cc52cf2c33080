#!/usr/bin/env bash
# Renames a name in the code of a copy of the tree, the guides left as they
# are, and expects check_doc_names.py to fail on each, naming it; the copy
# as it is must pass.
# Usage: plant_renames.sh SOURCE_ROOT
set -euo pipefail
root=$(realpath "${1:?usage: $0 source-root}")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d "${TMPDIR:-/tmp}/vedigra-doc-names.XXXXXX")
trap 'rm -rf "$work"' EXIT
copy=$work/tree
failures=0

fresh_copy() {
  rm -rf "$copy"
  mkdir -p "$copy"
  (cd "$root" && cp -r src bench docs Makefile .clang-format .clang-tidy .shellcheckrc "$copy"/)
  (cd "$root" && find . -name node_modules -prune -o -name CMakeLists.txt -print |
    while read -r file; do mkdir -p "$copy/$(dirname "$file")" && cp "$file" "$copy/$file"; done)
}

check() {
  python3 "$here/check_doc_names.py" "$copy" "$here/not_code.txt" \
    "$copy/docs/ARCHITECTURE.md" "$copy/docs/CONVENTIONS.md"
}

# plant OLD NEW: OLD renamed NEW in every source of the copy.
plant() {
  local old=$1 new=$2 output
  fresh_copy
  grep -rlw -- "$old" "$copy/src" "$copy/bench" | xargs sed -i "s/\\b$old\\b/$new/g"
  if output=$(check); then
    echo "FAIL: $old renamed $new in the code alone, and the guides still passed"
    failures=$((failures + 1))
  elif ! grep -q -- ": .*$old" <<<"$output"; then
    echo "FAIL: $old renamed $new: the check failed without naming $old:"
    echo "$output"
    failures=$((failures + 1))
  else
    echo "caught: $old renamed $new"
    grep "not in src/" <<<"$output" | sed 's/^/    /'
  fi
}

fresh_copy
check >/dev/null || { echo "FAIL: the copy as it is does not pass"; check; exit 1; }
plant LoadChosenFile LoadPickedFile  # a routine of the call tree
plant PollKey WaitOrPollKey          # Frontend::PollKey, a qualified name
plant SavedExitProcedure KeptExit    # a field of the state table
plant ResetDecoder ClearDecoder      # a routine named in both guides
[ "$failures" -eq 0 ] || exit 1
echo "PASS"
