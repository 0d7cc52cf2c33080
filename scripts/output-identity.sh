#!/usr/bin/env bash
# Usage: scripts/output-identity.sh VEDIGRA_RENDER [REFERENCE] [--corpus DIR]...
#
# What the decoder shows, as a list to compare between two builds: every GIF
# under the corpus folders (by default samples/, tests/fixtures/ and make
# bench's corpora), and copies of the samples and fixtures cut short at five
# places, each rendered by vedigra-render in three settings (the defaults;
# -b 2 -c -3; --no-zoom-x --no-zoom-y). A line a file and setting:
#
#   SETTING<TAB>FILE<TAB>EXIT STATUS<TAB>sha256 of the PBMs<TAB>sha256 of stderr
#
# The list goes to standard output. With REFERENCE (a list made earlier) it is
# compared with it instead: every line that differs is printed, and the exit
# status is 1 when any does. Run from the tree's top.
set -euo pipefail

usage() {
  echo "usage: $0 VEDIGRA_RENDER [REFERENCE] [--corpus DIR]..." >&2
  exit 2
}
[ $# -ge 1 ] || usage
render=$(realpath "$1")
shift
reference=
if [ $# -gt 0 ] && [ "$1" != --corpus ]; then
  reference=$(realpath "$1")
  shift
fi
corpora=()
while [ $# -gt 0 ]; do
  if [ "$1" != --corpus ] || [ $# -lt 2 ]; then usage; fi
  corpora+=("$2")
  shift 2
done
[ ${#corpora[@]} -gt 0 ] || corpora=(samples tests/fixtures /usr/share/apache2/icons
  /usr/share/nagios/htdocs/images /usr/share/doc/sqlite3)
# A folder that is missing would change the list without a word.
for folder in "${corpora[@]}"; do
  [ -d "$folder" ] || { echo "output-identity: no folder $folder (make bench installs the bench's corpora)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The files, in a fixed order; the cut copies under $work/cut, named by the
# original's path and the length kept.
find "${corpora[@]}" -type f -iname '*.gif' | LC_ALL=C sort >"$work/files"
mkdir "$work/cut"
for folder in samples tests/fixtures; do
  for file in "$folder"/*; do
    [ -f "$file" ] || continue
    size=$(stat -c %s "$file")
    for kept in 14 $((size / 5)) $((size / 2)) $((size * 4 / 5)) $((size - 1)); do
      if [ "$kept" -le 0 ] || [ "$kept" -ge "$size" ]; then continue; fi
      cut="$work/cut/${file//\//_}.$kept.gif"
      head -c "$kept" "$file" >"$cut"
      echo "$cut" >>"$work/files"
    done
  done
done

# One line for FILE in the setting named by its options. Run by xargs.
# shellcheck disable=SC2317  # called through bash -c, which shellcheck cannot see
render_one() {
  local render=$1 work=$2 setting=$3 file=$4 out err status
  out=$(mktemp "$work/out.XXXXXX")
  err="$out.err"
  status=0
  if [ "$setting" = defaults ]; then
    "$render" "$file" "$out" 2>"$err" || status=$?
  else
    # shellcheck disable=SC2086  # the setting is a list of options
    "$render" $setting "$file" "$out" 2>"$err" || status=$?
  fi
  printf '%s\t%s\t%s\t%s\t%s\n' "$setting" "${file#"$work"/}" "$status" \
    "$(sha256sum <"$out" | cut -c1-64)" "$(sed "s|$work/||g" "$err" | sha256sum | cut -c1-64)"
  rm -f "$out" "$err"
}
export -f render_one

list="$work/list"
for setting in defaults "-b 2 -c -3" "--no-zoom-x --no-zoom-y"; do
  tr '\n' '\0' <"$work/files" |
    xargs -0 -P 4 -I{} bash -c 'render_one "$@"' _ "$render" "$work" "$setting" {}
done | LC_ALL=C sort >"$list"

if [ -z "$reference" ]; then
  cat "$list"
  exit 0
fi
if diff "$reference" "$list" >"$work/diff"; then
  echo "identical: $(wc -l <"$list") renderings"
  exit 0
fi
grep '^[<>]' "$work/diff"
echo "differ: $(grep -c '^>' "$work/diff") of $(wc -l <"$list") renderings"
exit 1
