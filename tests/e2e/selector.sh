#!/usr/bin/env bash
# The file selector in a real terminal: the list's order and forms, entering
# a directory and coming back, the parameters panel reached through the
# selector's KeyHook, and Esc leaving with exit code 0.
. "$(dirname "$0")/lib.sh"

touch "$PICS/b.gif" "$PICS/A.GIF" "$PICS/AB.GIF" "$PICS/long name.gif"
mkdir "$PICS/scans" "$PICS/.git"

# cell COLUMN ROW: the 14 characters of a cell of the list (columns 1 to 5,
# rows 1 to 13), on screen columns 4, 19, 34, 49, 64 of rows 12 to 24.
# Bash counts characters here (lib.sh sets a UTF-8 locale); cut would count bytes.
columns() { local line; line=$(row "$1"); echo "${line:$(($2 - 1)):$3}"; }  # ROW FROM COUNT
cell() { columns $((11 + $2)) $((4 + ($1 - 1) * 15)) 14; }
# cell_looks COLUMN ROW: how the cell's characters look (R reverse, . normal).
cell_looks() { looks $((11 + $2)) | cut -c $((4 + ($1 - 1) * 15))-$((17 + ($1 - 1) * 15)); }
path_line() { columns 10 5 70 | sed 's/ *$//'; }

expect_first_row() {
  local expected=(" A.GIF        " " AB.GIF       " " B.GIF        " " LONGNA~1.GIF " " SCANS\\       ")
  local column
  for column in 1 2 3 4 5; do
    [ "$(cell $column 1)" = "${expected[column - 1]}" ] ||
      fail "cell $column of row 1 is '$(cell $column 1)', not '${expected[column - 1]}'"
  done
  [ "$(cell 1 2)" = " ..\\          " ] || fail "the parent entry is '$(cell 1 2)'"
  [ "$(cell 2 2)" = "              " ] || fail "something after the parent entry: '$(cell 2 2)'"
  screen | grep -qF "GIT" && fail "the hidden .git is listed"
  return 0
}

start 80 25
wait_for "*.GIF"
wait_for "LONGNA~1.GIF"
expect_first_row
home_path=$(path_line)
[[ "$home_path" =~ ^C:\\.*\\PICS\\\*\.GIF$ ]] || fail "the path line is '$home_path'"
[ "$(cell_looks 1 1)" = RRRRRRRRRRRRRR ] || fail "A.GIF is not highlighted: '$(cell_looks 1 1)'"
[ "$(cell_looks 2 1)" = .............. ] || fail "AB.GIF looks '$(cell_looks 2 1)'"

# Enter on SCANS\ shows its path and only the parent entry.
T send-keys End Left Enter
wait_for "\\SCANS\\*.GIF"
[ "$(path_line)" = "${home_path%\*.GIF}SCANS\\*.GIF" ] || fail "the path line is '$(path_line)'"
[ "$(cell 1 1)" = " ..\\          " ] || fail "SCANS\\ holds '$(cell 1 1)'"
[ "$(cell_looks 1 1)" = RRRRRRRRRRRRRR ] || fail "the parent entry is not highlighted"

# Enter on ..\ comes back to the first list.
T send-keys Enter
wait_for "LONGNA~1.GIF"
[ "$(path_line)" = "$home_path" ] || fail "back at '$(path_line)', not '$home_path'"
expect_first_row

# Alt-S opens the parameters panel; Right twice takes Luminosità to +2.
T send-keys M-s
wait_for "Usare i tasti cursore o <ALT-D>."
T send-keys Right Right Escape
for _ in $(seq 50); do
  screen | grep -qF "<ALT-D>" || break
  sleep 0.1
done
screen | grep -qF "<ALT-D>" && fail "Esc did not close the parameters panel"
[ "$(columns 5 17 9)" = "----O++++" ] || fail "the bar reads '$(columns 5 17 9)'"
bar=$(looks 5 | cut -c 17-25)
[ "${bar:6:1}" = R ] || fail "the bar's +2 step is not in reverse video: '$bar'"
[[ "${bar:0:6}${bar:7}" == *R* ]] && fail "more than the +2 step is in reverse video: '$bar'"
# The list is still there, its highlight where it was.
expect_first_row
[ "$(cell_looks 1 1)" = RRRRRRRRRRRRRR ] || fail "the highlight moved: '$(cell_looks 1 1)'"

T send-keys Escape
wait_exit
[ "$RC" = 0 ] || fail "Esc gave exit code $RC"
expect_restored
echo "PASS"
