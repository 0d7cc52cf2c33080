# The end-to-end scripts' common part: the built vedigra in a tmux pane of a
# tmux server of the script's own (a unique socket name, so that ctest -j can
# run the scripts side by side), its screen captured, everything removed at
# the end. Sourced with the path of the vedigra binary as $1.
# shellcheck shell=bash
# The checks below are called through patiently, which shellcheck cannot follow.
# shellcheck disable=SC2317
set -u
export LC_ALL=C.UTF-8  # capture-pane's text, and bash's patterns, in characters

VEDIGRA=$(realpath "${1:?usage: $0 path/to/vedigra}")
NAME=vedigra-e2e-$(basename "$0" .sh)-$$
WORK=$(mktemp -d "${TMPDIR:-/tmp}/vedigra-e2e.XXXXXX")
PICS=$WORK/pics
mkdir -p "$PICS"

cleanup() {
  tmux -L "$NAME" kill-server 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

command -v tmux >/dev/null || { echo "FAIL: tmux is not installed (scripts/install-deps.sh test)" >&2; exit 1; }

T() { tmux -L "$NAME" "$@"; }

screen() { T capture-pane -p "$@"; }

# patiently CHECK...: until CHECK passes, 30 s at most (a loaded machine may
# be that slow; a pass returns at once).
patiently() {
  local end=$((SECONDS + 30))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

fail() {
  echo "FAIL: $*" >&2
  echo "--- the pane:" >&2
  screen >&2 2>/dev/null
  exit 1
}

# start WIDTH HEIGHT [ARGUMENT...]: runs vedigra in $PICS in a pane of that
# size. The pane's script keeps `stty -a` from before and after the run, the
# program's pid (the inner sh execs it) and its exit code, then shows
# "rc=CODE" and waits.
start() {
  local width=$1 height=$2
  shift 2
  {
    echo "cd '$PICS'"
    echo "stty -a > '$WORK/stty-before'"
    printf "sh -c 'echo \$\$ > \"%s/pid\"; exec \"\$0\" \"\$@\"' '%s'" "$WORK" "$VEDIGRA"
    for argument in "$@"; do printf " '%s'" "$argument"; done
    echo
    echo "echo \$? > '$WORK/rc'"
    echo "stty -a > '$WORK/stty-after'"
    echo "echo rc=\$(cat '$WORK/rc')"
    echo "sleep 600"
  } > "$WORK/run.sh"
  T -f /dev/null new-session -d -x "$width" -y "$height" "bash '$WORK/run.sh'" \; \
    set -g escape-time 0
  patiently [ -s "$WORK/pid" ] || fail "vedigra did not start"
}

pid() { cat "$WORK/pid"; }

# wait_started: until the program has taken the terminal (its alternate
# screen is on) and had the time to ask its questions.
wait_started() {
  alternate_on() { [ "$(T display -p '#{alternate_on}')" = 1 ]; }
  patiently alternate_on || fail "vedigra never took the terminal"
  sleep 0.3
}

# wait_for TEXT: until the pane shows TEXT.
wait_for() {
  shows() { screen | grep -qF -- "$1"; }
  patiently shows "$1" || fail "the pane never showed '$1'"
}

# wait_exit: until the program has ended; its exit code in $RC.
wait_exit() {
  patiently [ -s "$WORK/stty-after" ] || fail "vedigra did not end"
  # shellcheck disable=SC2034  # read by the scripts that source this one
  RC=$(cat "$WORK/rc")
}

# The terminal as it was: the same stty settings (the window's size aside,
# which a test may change), the main screen, the cursor shown.
expect_restored() {
  local settings
  for settings in before after; do
    sed -E 's/rows [0-9]+; columns [0-9]+;//' "$WORK/stty-$settings" > "$WORK/modes-$settings"
  done
  cmp -s "$WORK/modes-before" "$WORK/modes-after" ||
    fail "stty -a differs after the run: $(diff "$WORK/stty-before" "$WORK/stty-after")"
  [ "$(T display -p '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
  [ "$(T display -p '#{cursor_flag}')" = 1 ] || fail "the cursor is still hidden"
}

row() { screen | sed -n "${1}p"; }

# looks ROW: one letter per column of the row as `capture-pane -e` shows it:
# R reverse, B intense, U underline, K blink, . normal.
looks() {
  screen -e | sed -n "${1}p" | perl -CSD -ne '
    my %on; my $out = "";
    while (length) {
      if (s/^\e\[([0-9;]*)m//) {
        for my $p (split /;/, ($1 eq "" ? "0" : $1)) {
          if ($p == 0) { %on = () }
          elsif ($p == 22) { delete @on{1, 2} }
          elsif ($p >= 23 && $p <= 27) { delete $on{$p - 20} }
          else { $on{$p} = 1 }
        }
        next;
      }
      next if s/^\e\[[0-9;:?]*[A-Za-z]//;
      s/^(.)//s;
      next if $1 eq "\n";
      $out .= $on{7} ? "R" : $on{1} ? "B" : $on{4} ? "U" : $on{5} ? "K" : ".";
    }
    print "$out\n";'
}
