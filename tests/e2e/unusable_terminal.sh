#!/usr/bin/env bash
# A terminal that cannot show the screen gets one line on stderr and exit 1,
# and no escape sequence but the size question: TERM=dumb, and a window of
# 0x0 (as a new pseudo-terminal has) whose terminal answers nothing.
. "$(dirname "$0")/lib.sh"

# unusable TERM: runs vedigra on a fresh pseudo-terminal that never answers;
# prints its exit code and every byte it wrote there, as Python's repr.
unusable() {
  TERM=$1 python3 - "$VEDIGRA" "$WORK/err" <<'PY'
import os, pty, sys
pid, master = pty.fork()
if pid == 0:
    err = os.open(sys.argv[2], os.O_WRONLY | os.O_CREAT | os.O_TRUNC)
    os.dup2(err, 2)
    os.execv(sys.argv[1], [sys.argv[1]])
written = b""
while True:
    try:
        data = os.read(master, 4096)
    except OSError:
        break
    if not data:
        break
    written += data
_, status = os.waitpid(pid, 0)
print(os.waitstatus_to_exitcode(status), repr(written))
PY
}

for case in "dumb|TERM=dumb|b''" "xterm|no size|b'\\x1b[18t\\x1b[c'"; do
  IFS='|' read -r term reason wire <<< "$case"
  result=$(unusable "$term")
  [ "$result" = "1 $wire" ] || fail "TERM=$term: exit code and terminal bytes are '$result', not '1 $wire'"
  [ "$(wc -l < "$WORK/err")" = 1 ] || fail "TERM=$term: stderr is not one line: $(cat "$WORK/err")"
  grep -q "^vedigra: .*$reason" "$WORK/err" || fail "TERM=$term: stderr says '$(cat "$WORK/err")'"
  echo "TERM=$term: $(cat "$WORK/err")"
done
echo "PASS"
