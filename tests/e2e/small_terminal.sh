#!/usr/bin/env bash
# A terminal smaller than 80x25 shows a notice until it is made larger; keys
# typed behind it are dropped (Esc would have ended the program unseen).
. "$(dirname "$0")/lib.sh"

start 60 20
wait_for "needs at least 80x25; this terminal is 60x20"
T send-keys Escape
sleep 0.5
[ -s "$WORK/rc" ] && fail "Esc behind the notice ended the program"
T resize-window -x 70 -y 30
wait_for "this terminal is 70x30"
T resize-window -x 80 -y 25
for _ in $(seq 50); do
  screen | grep -q "needs at least" || break
  sleep 0.1
done
screen | grep -q "needs at least" && fail "the notice stays after the resize"
T send-keys Escape
wait_exit
[ "$RC" = 0 ] || fail "Esc gave exit code $RC"
expect_restored
echo "PASS"
