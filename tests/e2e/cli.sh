#!/usr/bin/env bash
# The launcher's command line: --help, --version, usage errors, no terminal.
. "$(dirname "$0")/lib.sh"

run() { "$VEDIGRA" "$@" > "$WORK/out" 2> "$WORK/err" < /dev/null; echo $?; }

[ "$(run --help)" = 0 ] || fail "--help does not exit 0"
grep -q '^Usage: vedigra' "$WORK/out" || fail "--help shows no usage on stdout"
grep -q -- '--drive D=DIRECTORY' "$WORK/out" || fail "--help does not tell --drive"
# The keys of every screen: the list, the parameters panel, the prompt, the picture.
for heading in "In the list:" "In the image parameters (Alt-S):" "At an image's prompt" \
               "In the picture:"; do
  grep -qF -- "$heading" "$WORK/out" || fail "--help has no '$heading'"
done
for key in Alt-S Alt-D Alt-V Ctrl-A "Home, End" "Enter, Esc"; do
  grep -qF -- "$key" "$WORK/out" || fail "--help does not tell $key"
done
[ "$(awk 'length > 79' "$WORK/out")" = "" ] || fail "--help has lines wider than 79 columns"
[ -s "$WORK/err" ] && fail "--help writes on stderr"

[ "$(run --version)" = 0 ] || fail "--version does not exit 0"
[ "$(cat "$WORK/out")" = "vedigra 1.00" ] || fail "--version shows '$(cat "$WORK/out")'"
[ "$(wc -l < "$WORK/out")" = 1 ] || fail "--version is not one line"
# The manual pages' headers name the version the program shows (src/base/version.h).
version=$(sed 's/^vedigra //' "$WORK/out")
man=$(dirname "$0")/../../docs/man
for page in vedigra vedigra-render; do
  grep -qF "\"Vedigra $version\"" <(sed -n 1p "$man/$page.1") || fail "$page.1 does not name Vedigra $version"
done

for arguments in "picture.gif" "--frobnicate" "--drive" "--drive C" "--drive 1=/" \
                 "--drive C=$WORK/missing" "--drive C=/etc/passwd" "--drive C=/ --drive c=/tmp" \
                 "--graphics=colour" "--graphics"; do
  # shellcheck disable=SC2086  # the arguments are a list, split at spaces
  [ "$(run $arguments)" = 2 ] || fail "'$arguments' does not exit 2"
  grep -q '^Usage: vedigra' "$WORK/err" || fail "'$arguments' shows no usage on stderr"
  grep -q '^vedigra: ' "$WORK/err" || fail "'$arguments' does not say what is wrong"
  [ -s "$WORK/out" ] && fail "'$arguments' writes on stdout"
done

# What the command line gave is shown escaped: no control byte of it reaches the
# terminal, whichever message repeats it.
for arguments in $'\e]2;owned\a\x9b' $'--\e]2;owned\a' $'--graphics=\e[31m' \
                 $'--drive=\e]2;owned\a' $'--drive=C=/\e]2;owned\a'; do
  [ "$(run "$arguments")" = 2 ] || fail "'$arguments' does not exit 2"
  if LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f\x9b]' "$WORK/err"; then
    fail "a control byte of '$arguments' reached the terminal: $(od -c "$WORK/err" | head -3)"
  fi
  grep -qF '\x1b' "$WORK/err" || fail "'$arguments' is not shown escaped: $(cat "$WORK/err")"
done

# Valid options, but no terminal: a clear error, exit 1.
[ "$(run --drive D=/tmp --graphics=sixel)" = 1 ] || fail "no terminal does not exit 1"
grep -q 'terminal' "$WORK/err" || fail "no terminal gives '$(cat "$WORK/err")'"
echo "PASS"
