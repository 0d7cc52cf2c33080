#!/usr/bin/env bash
# Over ssh on a slow link: vedigra on a dropbear server on 127.0.0.1, reached
# by OpenSSH's ssh through link_relay (its ProxyCommand), which carries the
# bytes at a fixed rate; slow_link is the terminal ssh runs in (read without
# a limit: the link is the relay). The server drains the pseudo-terminal at
# once, so the terminal's answers alone can tell what has reached it.
#
#   ssh_link.sh VEDIGRA SAMPLES SLOW_LINK LINK_RELAY PAGE BYTES_PER_SECOND LIMIT_MILLISECONDS
#
# PAGE is sixel, kitty, symbols or blocks. Everything runs in a network and
# mount namespace of the script's own (root only): the server listens on the
# namespace's loopback, and root's home is a folder of the script's as the
# server reads it (its authorized_keys). Nothing of the machine's own ssh
# setup is read or changed. Without root it is skipped (exit 77).
set -euo pipefail

usage="usage: $0 VEDIGRA SAMPLES SLOW_LINK LINK_RELAY PAGE BYTES_PER_SECOND LIMIT_MILLISECONDS"
[ $# -eq 7 ] || { echo "$usage" >&2; exit 2; }
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "${SSH_LINK_INSIDE:-}" != 1 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: needs root (a network and mount namespace of its own)"
    exit 77
  fi
  for tool in dropbear dropbearkey ssh ssh-keygen ip unshare; do
    command -v "$tool" >/dev/null ||
      fail "$tool is not installed (scripts/install-deps.sh test: dropbear-bin openssh-client iproute2)"
  done
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/vedigra-ssh.XXXXXX")
  trap 'rm -rf "$WORK"' EXIT
  export WORK SSH_LINK_INSIDE=1
  rc=0
  unshare --net --mount --propagation unchanged bash "$0" "$@" || rc=$?
  exit "$rc"
fi

vedigra=$(realpath "$1") samples=$(realpath "$2") slow_link=$(realpath "$3")
relay=$(realpath "$4") page=$5 rate=$6 limit=$7
case "$page" in
  sixel | kitty) answer=$page ;;
  symbols | blocks) answer=text ;;
  *) echo "$usage" >&2; exit 2 ;;
esac

# The mounts below stay the test's own: private from the start where the root
# is a mount point; in a chroot (the fresh-machine test's), where it is not
# and cannot be made private, only if no mount is shared.
if ! mount --make-rprivate / 2>/dev/null && grep -q ' shared:' /proc/self/mountinfo; then
  fail "cannot keep the test's mounts to itself: / is no mount point and some mounts are shared"
fi
ip link set lo up
home=$WORK/home
mkdir -m 700 "$home" "$home/.ssh"
dropbearkey -t ed25519 -f "$WORK/host_key" > /dev/null 2>&1
ssh-keygen -q -t ed25519 -N '' -f "$WORK/client_key"
cp "$WORK/client_key.pub" "$home/.ssh/authorized_keys"
chmod 600 "$home/.ssh/authorized_keys"
# root's home, as the server finds it, is $home: in this namespace only.
awk -F: -v OFS=: -v home="$home" '$1 == "root" { $6 = home } { print }' /etc/passwd > "$WORK/passwd"
mount --bind "$WORK/passwd" /etc/passwd

port=2222
dropbear -F -E -s -m -p "127.0.0.1:$port" -r "$WORK/host_key" -P "$WORK/dropbear.pid" \
  2> "$WORK/dropbear.log" &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  (exec 3<> "/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.05
done

status=0
"$slow_link" --answer "$answer" --limit "$limit" --name "$page over ssh at $rate bytes/s" -- \
  ssh -F /dev/null -i "$WORK/client_key" -o IdentitiesOnly=yes -o StrictHostKeyChecking=no \
  -o UserKnownHostsFile=/dev/null -o LogLevel=ERROR -o "ProxyCommand=$relay $rate %h %p" \
  -tt -p "$port" root@127.0.0.1 \
  "cd '$samples' && exec '$vedigra' --graphics=$page" || status=$?
if [ "$status" -ne 0 ]; then
  echo "--- the server's log:" >&2
  cat "$WORK/dropbear.log" >&2
fi
exit "$status"
