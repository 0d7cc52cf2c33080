#!/usr/bin/env bash
# scripts/install-deps.sh against stand-ins for dpkg-query, id, sudo and
# apt-get: who is asked what, and what each kind of user is told.
set -u
script=$(realpath "$(dirname "$0")/../../scripts/install-deps.sh")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passed=0

# The stand-ins log every call to $work/calls; the environment chooses their answers.
mkdir "$work/bin"
for tool in bash env tr grep cat; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
cat > "$work/bin/dpkg-query" <<'STUB'
#!/bin/bash
grep -qx "${@: -1}" "$FAKE_INSTALLED" && echo -n installed || exit 1
STUB
cat > "$work/bin/id" <<'STUB'
#!/bin/bash
case "$1" in -u) echo "$FAKE_UID" ;; -nG) echo "$FAKE_GROUPS" ;; esac
STUB
cat > "$work/bin/sudo" <<'STUB'
#!/bin/bash
echo "sudo $*" >> "$FAKE_CALLS"
case "$1" in
  -n) [ "$FAKE_SUDO" = nopasswd ] ;;
  -v) [ "$FAKE_SUDO" = password ] ;;
  *) FAKE_CALLS=/dev/null "$@" ;;
esac
STUB
cat > "$work/bin/apt-get" <<'STUB'
#!/bin/bash
echo "apt-get $*" >> "$FAKE_CALLS"
case "$1" in update) [ "$FAKE_UPDATE" = ok ] ;; install) [ "$FAKE_INSTALL" = ok ] ;; esac
STUB
chmod +x "$work/bin"/*

# case NAME INSTALLED UID GROUPS SUDO UPDATE INSTALL RC CALLS OUTPUT
#   SUDO: nopasswd, password (sudo -v succeeds), refused, absent
#   CALLS: the expected calls, joined by "; "; OUTPUT: a text the output must hold ("" for none)
case_of() {
  local name=$1 installed=$2 uid=$3 groups=$4 sudo=$5 update=$6 install=$7
  local want_rc=$8 want_calls=$9 want_output=${10}
  # shellcheck disable=SC2086  # the installed packages, a list of words
  printf '%s\n' $installed > "$work/installed"
  : > "$work/calls"
  [ "$sudo" = absent ] && mv "$work/bin/sudo" "$work/sudo.off"
  local output rc line
  output=$(env -i PATH="$work/bin" FAKE_INSTALLED="$work/installed" FAKE_CALLS="$work/calls" \
    FAKE_UID="$uid" FAKE_GROUPS="$groups" FAKE_SUDO="$sudo" FAKE_UPDATE="$update" \
    FAKE_INSTALL="$install" bash "$script" build 2>&1)
  rc=$?
  [ "$sudo" = absent ] && mv "$work/sudo.off" "$work/bin/sudo"
  local calls
  calls=$(paste -sd ';' "$work/calls" | sed 's/;/; /g')
  local problem=""
  [ "$rc" = "$want_rc" ] || problem+=" exit $rc, not $want_rc;"
  [ "$calls" = "$want_calls" ] || problem+=" calls [$calls], not [$want_calls];"
  if [ -n "$want_output" ]; then
    grep -qF -- "$want_output" <<< "$output" || problem+=" no \"$want_output\" in the output;"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL $name:$problem"
    while IFS= read -r line; do echo "    $line"; done <<< "$output"
    failures=$((failures + 1))
  else
    passed=$((passed + 1))
  fi
}

all="g++ cmake make"
install_call="apt-get install -y -qq --no-install-recommends cmake make"
case_of "nothing missing" "$all" 1000 "anna" refused ok ok 0 "" ""
case_of "root installs" "g++" 0 "root" absent ok ok 0 "apt-get update -qq; $install_call" "Installing: cmake make"
case_of "root, the lists cannot be updated" "g++" 0 "root" absent fail ok 0 \
  "apt-get update -qq; $install_call" "apt-get update failed"
case_of "root, the install fails" "g++" 0 "root" absent ok fail 1 \
  "apt-get update -qq; $install_call" "apt-get could not install: cmake make"
case_of "a user, no sudo" "g++" 1000 "anna" absent ok ok 1 "" "apt-get install cmake make"
case_of "a user sudo does not know" "g++" 1000 "anna users" refused ok ok 1 "sudo -n true" \
  "not in the sudo group"
case_of "a sudoer without a password" "g++" 1000 "anna" nopasswd ok ok 0 \
  "sudo -n true; sudo apt-get update -qq; sudo $install_call" ""
case_of "a sudoer, asked once" "g++" 1000 "anna sudo" password ok ok 0 \
  "sudo -n true; sudo -v; sudo apt-get update -qq; sudo $install_call" "asks for your password"
case_of "a sudoer who gives the wrong password" "g++" 1000 "anna sudo" refused ok ok 1 \
  "sudo -n true; sudo -v" "apt-get install cmake make"

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
