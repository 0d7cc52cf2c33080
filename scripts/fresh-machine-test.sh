#!/usr/bin/env bash
# The fresh-machine test: what a person meets who has just cloned the project
# onto a bare Debian 12 (debootstrap's minbase with git, ca-certificates and
# sudo), in a chroot:
#   1. ./run as a user who may not install packages: one clear message, exit 1,
#      no password asked;
#   2. ./run as a sudoer: one password prompt, then the main screen in an
#      80x25 tmux pane, and Esc ends it with 0;
#   3. ./test as root: exit 0;
#   4. make deb, then on a second bare root apt-get install ./vedigra_*.deb,
#      vedigra --version, the main screen in tmux, and the manual page.
# It runs as root, inside a mount and PID namespace of its own: every mount
# and every process it starts goes when it ends, however it ends.
# The roots share the host's /dev and /dev/pts (tmux's panes are host
# terminals) and have a /dev/shm of their own.
#
# Runs side by side with others: its tmux server has a socket of its own in
# the work folder, and the cache that runs share is taken and given back
# under a lock (each run installs from a copy of apt's downloads, and adds
# what it fetched when it ends).
#
# Usage: scripts/fresh-machine-test.sh
#   VEDIGRA_FRESH_CACHE  where the bare root's tarball and apt's downloads are
#                        kept between runs (default /var/cache/vedigra-fresh)
#   VEDIGRA_FRESH_KEEP=1 keeps the work folder (the roots and the logs)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
cache=${VEDIGRA_FRESH_CACHE:-/var/cache/vedigra-fresh}
tarball=$cache/bookworm-minbase.tar.zst
suite=bookworm
minute() { date -u +%H:%M:%S; }
say() { echo "[fresh $(minute)] $*"; }
die() { echo "[fresh $(minute)] FAIL: $*" >&2; exit 1; }

# ./test inside the chroot must not start this test again.
[ -z "${VEDIGRA_FRESH_INSIDE:-}" ] || die "already inside a fresh-machine test"
[ "$(id -u)" -eq 0 ] || die "the fresh-machine test needs root (debootstrap, chroot, mounts)"

# The part that runs inside the namespaces; the outer part below sets them up
# and takes the work folder away.
if [ "${1:-}" = --inside ]; then
  work=$2
  sudoer=anna
  password=vedigra-fresh
  banner="Visualizzatore di file GIF"  # the main screen's title
  # A server of this run's own: its kill-server ends no one else's.
  T() { tmux -S "$work/tmux" "$@"; }

  # mount_root ROOT: the kernel's file systems, a private /dev/shm, apt's
  # download cache from the host, and the host's name servers.
  mount_root() {
    local root=$1
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --bind /dev "$root/dev"
    # The host's terminals, so that a tmux pane here is a terminal in there too.
    mount --bind /dev/pts "$root/dev/pts"
    mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
    mount --bind "$work/apt-archives" "$root/var/cache/apt/archives"
    cp -L /etc/resolv.conf "$root/etc/resolv.conf"
    # Where this machine reaches the registries through a proxy of its own,
    # node trusts that proxy's certificates here as it does on the host.
    if [ -n "${NODE_EXTRA_CA_CERTS:-}" ] && [ -f "$NODE_EXTRA_CA_CERTS" ]; then
      cp -L "$NODE_EXTRA_CA_CERTS" "$root/etc/ssl/host-network-ca.crt"
    fi
    echo "127.0.1.1 $(hostname)" >> "$root/etc/hosts"
  }

  # new_root NAME: a bare root from the tarball, with the apt sources of a
  # newly installed Debian 12, mounted.
  new_root() {
    local root=$work/$1
    mkdir -p "$root"
    tar -C "$root" --zstd --numeric-owner -xpf "$tarball"
    local mirror
    mirror=$(cat "$work/mirror")
    cat > "$root/etc/apt/sources.list" <<EOF
deb $mirror $suite main
deb $mirror $suite-updates main
deb $(dirname "$mirror")/debian-security $suite-security main
EOF
    mount_root "$root"
    echo "$root"
  }

  # The environment of a command in a root: a clean one, but for the proxy and
  # the certificates through which this machine reaches the registries.
  network=()
  for variable in http_proxy https_proxy no_proxy HTTP_PROXY HTTPS_PROXY NO_PROXY; do
    [ -z "${!variable:-}" ] || network+=("$variable=${!variable}")
  done
  [ -z "${NODE_EXTRA_CA_CERTS:-}" ] || network+=(NODE_EXTRA_CA_CERTS=/etc/ssl/host-network-ca.crt)

  # chrooted ROOT COMMAND...: runs a command as root in the chroot, in that
  # environment.
  chrooted() {
    local root=$1
    shift
    chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=xterm-256color \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      VEDIGRA_FRESH_INSIDE=1 "${network[@]}" "$@"
  }

  # pane ROOT COMMAND: the command in an 80x25 tmux pane, in the chroot; its
  # exit code lands in ROOT/tmp/rc.
  pane() {
    local root=$1 command=$2
    rm -f "$root/tmp/rc"
    T kill-server 2>/dev/null || true
    T -f /dev/null new-session -d -x 80 -y 25 \
      "chroot '$root' /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=xterm-256color \
         PATH=/usr/local/bin:/usr/bin:/bin VEDIGRA_FRESH_INSIDE=1 \
         /bin/bash -c '$command; echo \$? > /tmp/rc; sleep 3600'" \; \
      set -g escape-time 0 \; set -g history-limit 100000
  }

  shows() { T capture-pane -p -S - | grep -qF -- "$1"; }

  # wait_for TEXT SECONDS: until the pane (with its scrollback) shows TEXT.
  wait_for() {
    local text=$1 seconds=$2 i
    for ((i = 0; i < seconds; i++)); do
      shows "$text" && return 0
      [ -s "$root/tmp/rc" ] && break
      sleep 1
    done
    T capture-pane -p -S - > "$work/pane.txt" 2>/dev/null || true
    tail -n 40 "$work/pane.txt" >&2
    die "the pane never showed \"$text\""
  }

  # the_main_screen_then_esc: the main screen is up; Esc ends the program
  # with exit code 0.
  the_main_screen_then_esc() {
    local what=$1 i
    wait_for "$banner" 1800
    T capture-pane -p > "$work/screen-$(tr -c "a-z0-9\n" - <<< "$what").txt"
    say "$what: the main screen is up"
    sleep 1
    T send-keys Escape
    for ((i = 0; i < 30; i++)); do [ -s "$root/tmp/rc" ] && break; sleep 1; done
    [ "$(cat "$root/tmp/rc" 2>/dev/null)" = 0 ] \
      || die "$what: Esc ended the program with '$(cat "$root/tmp/rc" 2>/dev/null)', not 0"
    say "$what: Esc ended it with 0"
  }

  trap 'T kill-server 2>/dev/null || true' EXIT
  trap 'echo "[fresh $(minute)] FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR

  # 1. The bare root, a sudoer with a password and a user with no rights.
  start=$SECONDS
  root=$(new_root build)
  chrooted "$root" useradd --create-home --shell /bin/bash --groups sudo "$sudoer"
  echo "$sudoer:$password" | chrooted "$root" chpasswd
  chrooted "$root" useradd --create-home --shell /bin/bash guest
  for home in /home/$sudoer /home/guest /root; do
    git clone --quiet "$repo" "$root$home/vedigra"
  done
  chrooted "$root" chown -R "$sudoer:$sudoer" "/home/$sudoer/vedigra"
  chrooted "$root" chown -R guest:guest /home/guest/vedigra

  # 2. No rights: told what to install, asked nothing.
  rc=0
  chrooted "$root" su - guest -c 'cd vedigra && ./run' < /dev/null > "$work/guest.txt" 2>&1 || rc=$?
  [ "$rc" -eq 1 ] || { cat "$work/guest.txt" >&2; die "./run as a user with no rights gave $rc, not 1"; }
  grep -q "apt-get install g++ cmake make" "$work/guest.txt" \
    || { cat "$work/guest.txt" >&2; die "./run as a user with no rights did not name the packages"; }
  ! grep -qi password "$work/guest.txt" \
    || { cat "$work/guest.txt" >&2; die "./run as a user with no rights asked for a password"; }
  say "./run as a user with no rights: exit 1, the packages named, no password asked"

  # 3. ./run as a sudoer in an 80x25 pane: one password, then the main screen.
  # Typed into the sudoer's own login shell, which has the pane as its terminal
  # (su -c would run it without one, and sudo could not ask).
  pane "$root" "su - $sudoer"
  wait_for "$sudoer@" 30
  T send-keys 'cd vedigra && ./run; echo $? > /tmp/rc' Enter
  wait_for "password for $sudoer" 120
  T send-keys "$password" Enter
  the_main_screen_then_esc "./run as a sudoer"
  prompts=$(T capture-pane -p -S - | grep -c "password for $sudoer" || true)
  [ "$prompts" -eq 1 ] || die "./run as a sudoer asked for the password $prompts times"
  say "./run as a sudoer: asked once, $((SECONDS - start)) s from the bare root"
  T kill-server

  # 4. ./test as root.
  start=$SECONDS
  if ! chrooted "$root" bash -c 'cd /root/vedigra && ./test' > "$work/test.log" 2>&1; then
    tail -n 60 "$work/test.log" >&2
    die "./test failed (the whole log: VEDIGRA_FRESH_KEEP=1 keeps $work/test.log)"
  fi
  grep -E "tests passed|tests failed" "$work/test.log"
  say "./test as root: exit 0, $((SECONDS - start)) s"

  # 5. The Debian package, installed on a bare root of its own.
  start=$SECONDS
  chrooted "$root" bash -c 'cd /root/vedigra && make deb' > "$work/deb.log" 2>&1 \
    || { tail -n 40 "$work/deb.log" >&2; die "make deb failed"; }
  debs=("$root"/root/vedigra/vedigra_*.deb)
  [ -f "${debs[0]}" ] || die "make deb made no vedigra_*.deb"
  deb=$(basename "${debs[0]}")
  package_root=$(new_root package)
  cp "${debs[0]}" "$package_root/root/"
  chrooted "$package_root" bash -c "cd /root && apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
      apt-get install -y -qq ./$deb" > "$work/install.log" 2>&1 \
    || { tail -n 40 "$work/install.log" >&2; die "apt-get install ./$deb failed"; }
  version=$(chrooted "$package_root" vedigra --version) || die "vedigra --version failed"
  say "apt-get install ./$deb; vedigra --version: $version"
  root=$package_root
  pane "$root" "cd /root && vedigra"
  the_main_screen_then_esc "the installed vedigra"
  chrooted "$root" bash -c "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq man-db" > "$work/man.log" 2>&1 \
    || { tail -n 20 "$work/man.log" >&2; die "man-db did not install"; }
  for page in vedigra vedigra-render; do
    chrooted "$root" man -l "/usr/share/man/man1/$page.1.gz" > "$work/$page.man" 2>&1 < /dev/null \
      || die "man -l $page.1.gz failed"
    warnings=$(chrooted "$root" bash -c "zcat /usr/share/man/man1/$page.1.gz | groff -ww -z -man 2>&1")
    [ -z "$warnings" ] || { echo "$warnings" >&2; die "groff -ww warns about $page(1)"; }
  done
  say "the package: installed, run and its manual pages read, $((SECONDS - start)) s"
  exit 0
fi

# The outer part: the bare root's tarball, then the test in its namespaces.
scripts_start=$SECONDS
"$repo/scripts/install-deps.sh" fresh
mkdir -p "$cache/apt-archives"
work=$(mktemp -d /var/tmp/vedigra-fresh.XXXXXX)
inner=

# The cache is shared by the runs on this machine: each takes and gives back
# under the lock (fd 8), held only while it copies.
exec 8>"$cache/lock"
with_cache() { flock 8; "$@"; local rc=$?; flock -u 8; return "$rc"; }
# apt's downloads: this run installs from a copy of them (links where it can),
# and what it fetched is added when it ends; a download half-done is in
# partial/, never copied.
take_downloads() {
  mkdir -p "$work/apt-archives/partial"
  find "$cache/apt-archives" -maxdepth 1 -name '*.deb' -exec cp -l -t "$work/apt-archives" {} + 2>/dev/null ||
    find "$cache/apt-archives" -maxdepth 1 -name '*.deb' -exec cp -t "$work/apt-archives" {} +
}
give_back_downloads() {
  [ -d "$work/apt-archives" ] || return 0
  find "$work/apt-archives" -maxdepth 1 -name '*.deb' -exec cp -n -t "$cache/apt-archives" {} +
}

finish() {
  local rc=$?
  trap - EXIT INT TERM HUP
  # Killing the namespace's first process takes every other one with it,
  # and with the last of them every mount it made.
  if [ -n "$inner" ]; then kill -KILL "$inner" 2>/dev/null || true; wait "$inner" 2>/dev/null || true; fi
  with_cache give_back_downloads || true
  if [ "${VEDIGRA_FRESH_KEEP:-}" = 1 ]; then
    say "kept $work"
  else
    rm -rf --one-file-system "$work"
  fi
  exit "$rc"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# The Debian mirror apt already uses here.
mirror=$(sed -n 's/^URIs:[[:space:]]*//p' /etc/apt/sources.list.d/*.sources 2>/dev/null | grep -v security | head -n 1)
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $2 !~ /security/ { print $2; exit }' /etc/apt/sources.list 2>/dev/null)
[ -n "$mirror" ] || mirror=http://deb.debian.org/debian
echo "$mirror" > "$work/mirror"

# make_tarball: the bare root, once for every run (under the lock: a second
# run waits for the first one's).
make_tarball() {
  [ ! -s "$tarball" ] || return 0
  say "making a bare $suite root from $mirror"
  start=$SECONDS
  bare=$work/bare
  debootstrap --variant=minbase --include=git,ca-certificates,sudo "$suite" "$bare" "$mirror" \
    > "$work/debootstrap.log" 2>&1 || { tail -n 30 "$work/debootstrap.log" >&2; die "debootstrap failed"; }
  tar -C "$bare" --zstd --numeric-owner -cpf "$tarball.part" .
  mv "$tarball.part" "$tarball"
  rm -rf --one-file-system "$bare"
  say "the bare root: $((SECONDS - start)) s, $(du -h "$tarball" | cut -f1) as $tarball"
}
with_cache make_tarball
with_cache take_downloads

unshare --mount --pid --fork --propagation private --kill-child=SIGKILL \
  env VEDIGRA_FRESH_CACHE="$cache" "$0" --inside "$work" &
inner=$!
rc=0
wait "$inner" || rc=$?
inner=
[ "$rc" -eq 0 ] || exit "$rc"
say "passed in $((SECONDS - scripts_start)) s"
