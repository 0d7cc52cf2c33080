#!/usr/bin/env bash
# SIGTERM and SIGHUP end the program by that signal, the terminal given back.
. "$(dirname "$0")/lib.sh"

for signal in TERM HUP; do
  start 80 25
  wait_started
  kill -s $signal "$(pid)"
  wait_exit
  number=$(kill -l $signal)
  [ "$RC" = $((128 + number)) ] || fail "SIG$signal gave exit code $RC"
  expect_restored
  T kill-server
  rm -f "$WORK/pid" "$WORK/rc" "$WORK/stty-before" "$WORK/stty-after"
done
echo "PASS"
