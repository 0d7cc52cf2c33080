#!/usr/bin/env bash
# Builds the Debian package into a folder of its own and checks what a Debian
# user gets: the two programs, stripped and hardened; the two manual pages,
# gzipped, with no groff warnings; copyright and changelog in
# /usr/share/doc/vedigra; a Depends that names the package of every library
# the programs link; and no error or warning from lintian.
# Usage: deb.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source=${1:?usage: $0 SOURCE_DIR BUILD_DIR}
build=${2:?usage: $0 SOURCE_DIR BUILD_DIR}
export LC_ALL=C.UTF-8

work=$(mktemp -d "${TMPDIR:-/tmp}/vedigra-deb-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in dpkg-shlibdeps groff readelf lintian; do
  command -v $tool >/dev/null || fail "$tool is missing (scripts/install-deps.sh test)"
done

deb=$("$source/scripts/make-deb.sh" "$build" "$work" 2>"$work/make-deb.err") ||
  fail "make-deb.sh failed: $(cat "$work/make-deb.err")"
[ -s "$work/make-deb.err" ] && fail "make-deb.sh complains: $(cat "$work/make-deb.err")"
[ "$(basename "$deb")" = "vedigra_1.00-1_$(dpkg --print-architecture).deb" ] ||
  fail "the package is called $(basename "$deb")"
[ -f "$deb" ] || fail "make-deb.sh printed $deb, which is not there"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = vedigra ] || fail "Package: $(field Package)"
[ "$(field Version)" = 1.00-1 ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Installed-Size)" ] || fail "no Installed-Size"

# Every file, with its mode and owner; the folders on the way are not listed.
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | sort > "$work/files"
cat > "$work/expected" <<'LIST'
-rw-r--r-- root/root ./usr/share/doc/vedigra/changelog.Debian.gz
-rw-r--r-- root/root ./usr/share/doc/vedigra/copyright
-rw-r--r-- root/root ./usr/share/man/man1/vedigra-render.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/vedigra.1.gz
-rwxr-xr-x root/root ./usr/bin/vedigra
-rwxr-xr-x root/root ./usr/bin/vedigra-render
LIST
diff "$work/expected" "$work/files" >&2 || fail "the package's files differ from the list above"

dpkg-deb --extract "$deb" "$work/root"
root=$work/root
gzip -t "$root"/usr/share/doc/vedigra/changelog.Debian.gz || fail "changelog.Debian.gz is no gzip"
zcat "$root"/usr/share/doc/vedigra/changelog.Debian.gz | head -1 | grep -q '^vedigra (1.00-1) ' ||
  fail "the changelog's first entry is not 1.00-1"
"$root/usr/bin/vedigra" --version | grep -qx 'vedigra 1.00' || fail "the packaged vedigra --version"

for program in vedigra vedigra-render; do
  readelf -S "$root/usr/bin/$program" | grep -q '\.debug_' && fail "$program is not stripped"
  page=$root/usr/share/man/man1/$program.1.gz
  gzip -t "$page" || fail "$program.1.gz is no gzip"
  warnings=$(zcat "$page" | groff -ww -z -man 2>&1) || fail "groff fails on $program.1: $warnings"
  [ -z "$warnings" ] || fail "groff warns on $program.1: $warnings"
  zcat "$page" | groff -man -Tutf8 -P-cbou 2>/dev/null | grep -q 'EXIT STATUS' ||
    fail "$program.1 renders without its EXIT STATUS"
done

# Hardened as dpkg-buildflags' hardening=+all makes a program: a position-
# independent executable, relro with bindnow (the GOT read-only once
# loaded), the stack protector and fortified libc calls.
for program in vedigra vedigra-render; do
  binary=$root/usr/bin/$program
  readelf -h "$binary" | grep -q 'Type: *DYN' || fail "$program is no PIE"
  readelf -lW "$binary" | grep -q GNU_RELRO || fail "$program has no relro"
  readelf -d "$binary" | grep -qE '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' || fail "$program has no bindnow"
  symbols=$(readelf --dyn-syms -W "$binary")
  grep -q __stack_chk_fail <<<"$symbols" || fail "$program has no stack protector"
  grep -qE '__[a-z]+_chk@' <<<"$symbols" || fail "$program calls no fortified function"
done

# lintian finds no error and no warning, but the one every package made
# outside Debian has: initial-upload-closes-no-bugs, since its changelog
# closes no ITP bug, there being no upload to Debian for it to close.
if ! lintian --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs \
     "$deb" >"$work/lintian" 2>&1; then
  fail "lintian: $(grep -v 'running with root privileges' "$work/lintian")"
fi

# Depends names, for every library a program needs, the package that holds
# it on this machine, and nothing that is not linked (no test library).
depends=$(field Depends)
needed=$(readelf -d "$root/usr/bin/vedigra" "$root/usr/bin/vedigra-render" |
         sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort -u)
[ -n "$needed" ] || fail "the programs need no library at all?"
for library in $needed; do
  owners=$(dpkg-query --search "*/$library" 2>/dev/null | sed 's/[:,].*//' | sort -u)
  found=
  for owner in $owners; do
    [[ ", $depends," == *", $owner "* || ", $depends," == *", $owner,"* ]] && found=$owner
  done
  [ -n "$found" ] || fail "$library (of ${owners:-no package}) is not in Depends: $depends"
done
for name in $(echo "$depends" | sed 's/([^)]*)//g; s/[,|]/ /g'); do
  case "$name" in gif*|*gif[0-9]*|*png*|*gtest*|*gmock*) fail "Depends names $name: $depends" ;; esac
done
echo "PASS"
