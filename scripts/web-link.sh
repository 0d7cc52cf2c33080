#!/usr/bin/env bash
# The web build's links (its CXX_LINKER_LAUNCHER, CMakeLists.txt): the link
# command as given, failed where binaryen's ASYNCIFY pass says that
# ASYNCIFY_REMOVE (src/frontend/browser/never_waits.txt) names a function the
# module does not have. The pass only warns, and the function it no longer
# finds is instrumented as any other: the page still works, slower, so a
# rename in the code alone would go unseen. The output is removed, so that
# the next build links again.
# Usage: scripts/web-link.sh LINK_COMMAND...
set -uo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$@" 2>"$log"
status=$?
cat "$log" >&2
[ "$status" -eq 0 ] || exit "$status"
# "contained a non-existing function name: NAME" for a name, "contained a
# non-matching pattern: NAME*" for a pattern.
if grep -q 'Asyncify removelist contained a non-' "$log"; then
  output=
  previous=
  for argument in "$@"; do
    [ "$previous" = -o ] && output=$argument
    previous=$argument
  done
  [ -z "$output" ] || rm -f "$output"
  echo "web-link: never_waits.txt names a function that is not in ${output:-the module}" \
    "(renamed in the code alone?): write its name as it is now" >&2
  exit 1
fi
