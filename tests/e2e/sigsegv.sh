#!/usr/bin/env bash
# A fault (SIGSEGV sent to the program) ends it through the internal-error
# report: the terminal is given back, the report's two lines stand in the
# pane, the exit code is 1.
. "$(dirname "$0")/lib.sh"

start 80 25
wait_for "Luminosità"
kill -s SEGV "$(pid)"
wait_exit
[ "$RC" = 1 ] || fail "SIGSEGV gave exit code $RC"
expect_restored
wait_for "rc=1"
[[ "$(row 1)" =~ ^"Errore interno (codice 216, PC ="[0-9A-F]{4}:[0-9A-F]{4}")."$ ]] ||
  fail "the report's first line is '$(row 1)'"
[ "$(row 2)" = "Contattare l'autore." ] || fail "the report's second line is '$(row 2)'"
[ "$(row 3)" = "rc=1" ] || fail "the report is followed by '$(row 3)'"
echo "PASS"
