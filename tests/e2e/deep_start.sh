#!/usr/bin/env bash
# Started in a directory whose path is longer than the host resolves (over
# PATH_MAX, 4096 bytes), vedigra shows that directory's files at the root of
# C:, as for any start directory deeper than DOS allows.
. "$(dirname "$0")/lib.sh"
shopt -s extglob

# Twenty-five levels of 200 characters, made one level at a time; a link
# halfway down gives the pane's shell a path short enough to cd to.
name=$(printf 'd%.0s' $(seq 200))
deep=$PICS
for level in $(seq 25); do
  (cd "$deep" && mkdir "$name") || fail "cannot make level $level"
  if [ "$level" = 12 ]; then
    (cd "$deep" && ln -s "$PWD/$name" "$WORK/halfway") || fail "cannot link level 12"
    deep=$WORK/halfway
  else
    deep=$deep/$name
  fi
done
(cd "$deep" && printf 'GIF89a' > deep.gif) || fail "cannot write the file"
PICS=$deep

start 80 25
wait_for "DEEP.GIF"
line=$(row 10)  # bash counts characters (lib.sh sets a UTF-8 locale); cut would count bytes
path=${line:4:70}
path=${path%%+( )}
[ "$path" = 'C:\*.GIF' ] || fail "the path line is '$path', not 'C:\\*.GIF'"
T send-keys Escape
wait_exit
[ "$RC" = 0 ] || fail "Esc gave exit code $RC"
expect_restored
echo "PASS"
