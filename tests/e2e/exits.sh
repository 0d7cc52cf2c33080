#!/usr/bin/env bash
# Esc leaves with exit code 0 and the terminal as it was.
. "$(dirname "$0")/lib.sh"

start 80 25
wait_started
T send-keys Escape
wait_exit
[ "$RC" = 0 ] || fail "Esc gave exit code $RC"
expect_restored
wait_for "rc=0"
echo "PASS"
