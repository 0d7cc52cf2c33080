#!/usr/bin/env bash
# The main screen as the program draws it, its attributes as the monochrome
# display shows them, its keys, and Esc leaving with the terminal restored.
. "$(dirname "$0")/lib.sh"

# A file name that would retitle the pane if it reached the terminal raw.
touch "$PICS/$(printf 'x\033]2;retitled\007.gif')"
mkdir "$PICS/SUB"

start 80 25
wait_for "Luminosità"
title=$(T display -p '#{pane_title}')

expected_rows=(
  "┌──────────────────────────────┬───────────────────────────────────────────────┐"
  ""
  "│   Versione: -                ├───────────────────────────────────────────────┤"
  "├──────────────────────────────┤   Usare i tasti cursore ed <INVIO> per        │"
  "│  Luminosità : ----O++++      │   selezionare il file, <ESC> per uscire,      │"
  "│   Contrasto : ----O++++      │   <ALT-S> per cambiare i parametri immagine.  │"
  "│      Zoom X : Auto           ├───────────────────────────────────────────────┤"
  "│      Zoom Y : Auto           │                                               │"
  "├──────────────────────────────┴───────────────────────────────────────────────┤"
  ""
  "├──────────────────────────────────────────────────────────────────────────────┤"
)
for number in 1 3 4 5 6 7 8 9 11; do
  [ "$(row $number)" = "${expected_rows[number - 1]}" ] ||
    fail "row $number is '$(row $number)'"
done
# Row 2 ends in the program's notice line, row 10 is the selector's path.
title_row='^│       Nome: -                │   Vedigra 1\.00 - .{29}│$'
[[ "$(row 2)" =~ $title_row ]] || fail "row 2 is '$(row 2)'"
path_row='^│   C:\\.*\\\*\.GIF +│$'
[[ "$(row 10)" =~ $path_row ]] || fail "row 10 is '$(row 10)'"
[ "$(row 10 | wc -m)" = 81 ] || fail "row 10 is not 80 characters: '$(row 10)'"
[ "$(row 25)" = "└──────────────────────────────────────────────────────────────────────────────┘" ] ||
  fail "row 25 is '$(row 25)'"

# The bars' 'O' at column 21 in reverse video, the '+' after it intense.
for number in 5 6; do
  bar=$(looks $number | cut -c 21-22)
  [ "$bar" = RB ] || fail "row $number: the 'O' and the '+' after it look '$bar'"
done

# Alt-S opens the parameters panel, Esc closes it.
T send-keys M-s
wait_for "Usare i tasti cursore o <ALT-D>."
T send-keys Escape
for _ in $(seq 50); do
  screen | grep -qF "<ALT-D>" || break
  sleep 0.1
done
screen | grep -qF "<ALT-D>" && fail "Esc did not close the parameters panel"

# SUB\, after the one file, is entered with Right and Enter.
T send-keys Right Enter
wait_for "\\SUB\\*.GIF"

[ "$(T display -p '#{pane_title}')" = "$title" ] || fail "a file name retitled the pane"

T send-keys Escape
wait_exit
[ "$RC" = 0 ] || fail "Esc gave exit code $RC"
expect_restored
echo "PASS"
