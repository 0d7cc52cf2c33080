#!/usr/bin/env bash
# Usage: render_samples.sh VEDIGRA_RENDER SAMPLES_DIR
set -uo pipefail
render=$1
samples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# sample, options, exit status, last line on standard error, PBM images as "WxH ..."
check() {
  local sample=$1 options=$2 status=$3 line=$4 sizes=$5
  local out="$work/out.pbm" err="$work/err"
  # shellcheck disable=SC2086  # the options are a list, split at spaces
  "$render" $options "$samples/$sample" "$out" 2>"$err"
  local got=$?
  [ "$got" -eq "$status" ] || fail "$sample $options: exit status $got, wanted $status"
  local last
  last=$(tail -n 1 "$err")
  [ "$last" = "$line" ] || fail "$sample $options: last line '$last', wanted '$line'"
  local shown
  shown=$(identify -format '%wx%h ' "$out" 2>/dev/null | sed 's/ $//')
  [ "$shown" = "$sizes" ] || fail "$sample $options: identify gives '$shown', wanted '$sizes'"
}

check RAMP.GIF "" 0 "LoadResult: 0" "800x600"
check PHOTO.GIF "--view" 0 "LoadResult: 0" "720x348"
check INTERLAC.GIF "-b 2 -c -1 --no-zoom-x" 0 "LoadResult: 0" "800x600"
check TWOIMAGE.GIF "" 0 "LoadResult: 0" "800x600 800x600"
check TWOIMAGE.GIF "--view --no-zoom-y" 0 "LoadResult: 0" "720x348 720x348"
check BIG.GIF "--brightness -4 --contrast 4" 0 "LoadResult: 0" "800x600"
check DAMAGED.GIF "" 1 "LoadResult: -2 Il file GIF è danneggiato." "800x600"

# Standard output by default; a lit pixel is white: the ramp's right end is lit.
"$render" --no-zoom-x --no-zoom-y "$samples/RAMP.GIF" >"$work/stdout.pbm" 2>/dev/null ||
  fail "RAMP.GIF to standard output"
[ "$(convert "$work/stdout.pbm" -crop 8x8+300+0 -format '%[fx:mean]' info:)" = 1 ] ||
  fail "the white end of the ramp is not white in the PBM"
[ "$(convert "$work/stdout.pbm" -crop 8x8+0+0 -format '%[fx:mean]' info:)" = 0 ] ||
  fail "the black end of the ramp is not black in the PBM"

# A file that is not a GIF, and a missing one.
printf 'not a gif' >"$work/NOTGIF.GIF"
"$render" "$work/NOTGIF.GIF" "$work/none.pbm" 2>"$work/err"
[ $? -eq 1 ] || fail "NOTGIF.GIF: exit status"
[ "$(tail -n 1 "$work/err")" = "LoadResult: -1 Identificativo GIF non valido." ] ||
  fail "NOTGIF.GIF: last line '$(tail -n 1 "$work/err")'"
"$render" "$work/MISSING.GIF" 2>/dev/null && fail "a missing file succeeded"

# What is no file is named for what it is, DOS's answer to opening it is the
# last line, and nothing waits on a FIFO.
mkdir "$work/DIR.GIF"
mkfifo "$work/FIFO.GIF"
# path, what stderr says of it, the last line
refused() {
  local path=$1 said=$2 line=$3
  timeout 20 "$render" "$path" "$work/none.pbm" 2>"$work/err"
  local got=$?
  [ "$got" -eq 1 ] || fail "$path: exit status $got, wanted 1"
  grep -qxF "vedigra-render: $path: $said" "$work/err" || fail "$path: no '$said' in $(cat "$work/err")"
  [ "$(tail -n 1 "$work/err")" = "$line" ] || fail "$path: last line '$(tail -n 1 "$work/err")'"
}
refused "$work/MISSING.GIF" "no such file" "LoadResult: 2 Errore DOS (codice 2)."
refused "$work/DIR.GIF" "is a directory" "LoadResult: 5 Errore DOS (codice 5)."
refused "$work/FIFO.GIF" "is a FIFO" "LoadResult: 5 Errore DOS (codice 5)."
refused /dev/null "is a character device" "LoadResult: 5 Errore DOS (codice 5)."

# A name's control bytes reach the terminal escaped, never raw.
"$render" "$work/"$'\e]2;owned\a\x9b.GIF' 2>"$work/err"
if LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f\x9b]' "$work/err"; then
  fail "a control byte of the name reached standard error"
fi
grep -qF 'vedigra-render: '"$work"'/\x1b]2;owned\x07\x9b.GIF: no such file' "$work/err" ||
  fail "the name is not shown escaped: $(cat -v "$work/err")"

# Bad usage.
for args in "" "-b" "-b 5 $samples/RAMP.GIF" "--contrast x $samples/RAMP.GIF" \
  "--frobnicate $samples/RAMP.GIF" "a b c"; do
  # shellcheck disable=SC2086  # the arguments are a list, split at spaces
  "$render" $args >/dev/null 2>"$work/err"
  [ $? -eq 2 ] || fail "'$args': not bad usage"
  grep -q '^usage: vedigra-render' "$work/err" || fail "'$args': no usage text"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "vedigra-render: all checks passed"
