#!/usr/bin/env bash
# Builds the Debian package of vedigra from a built tree and prints its path.
# Usage: scripts/make-deb.sh BUILD_DIR OUT_DIR
#
# The binaries and manual pages come from the tree's install rules (prefix
# /usr, stripped); the version from `vedigra --version` plus the Debian
# revision; Depends from dpkg-shlibdeps on the binaries, so it names exactly
# the libraries they link. Needs dpkg-dev (dpkg-shlibdeps); dpkg-deb builds
# with root as owner, so no fakeroot.
set -euo pipefail
build=$(realpath "${1:?usage: $0 BUILD_DIR OUT_DIR}")
out=$(realpath "${2:?usage: $0 BUILD_DIR OUT_DIR}")
source=$(realpath "$(dirname "$0")/..")
revision=1

command -v dpkg-shlibdeps >/dev/null ||
  { echo "make-deb: dpkg-shlibdeps is missing: apt-get install dpkg-dev" >&2; exit 1; }

stage=$(mktemp -d "${TMPDIR:-/tmp}/vedigra-deb.XXXXXX")
trap 'rm -rf "$stage"' EXIT
# The package tree, where dpkg-shlibdeps expects it: debian/<package>.
root=$stage/source/debian/vedigra

version=$("$build/vedigra" --version | sed -n 's/^vedigra //p')
[ -n "$version" ] || { echo "make-deb: $build/vedigra --version gives no version" >&2; exit 1; }
architecture=$(dpkg --print-architecture)
package=vedigra_${version}-${revision}_${architecture}.deb

DESTDIR=$root cmake --install "$build" --prefix /usr --component vedigra --strip >/dev/null
# What dh_strip takes off besides: the compiler's .comment and the .note section.
strip --remove-section=.comment --remove-section=.note "$root"/usr/bin/*
gzip -9n "$root"/usr/share/man/man1/*.1
doc=$root/usr/share/doc/vedigra
install -d "$doc"
install -m 644 "$source/packaging/deb/copyright" "$doc/copyright"
gzip -9n -c "$source/packaging/deb/changelog" > "$doc/changelog.Debian.gz"
chmod 644 "$doc/changelog.Debian.gz"

# dpkg-shlibdeps wants a source package's debian/control beside the tree, and
# the tree's DEBIAN folder to know it as the package's root.
install -d "$root/DEBIAN"
printf 'Source: vedigra\n\nPackage: vedigra\nArchitecture: any\n' > "$stage/source/debian/control"
depends=$(cd "$stage/source" &&
          dpkg-shlibdeps -O debian/vedigra/usr/bin/vedigra debian/vedigra/usr/bin/vedigra-render |
          sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "make-deb: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

installed_size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
sed -e "s/@VERSION@/$version-$revision/" -e "s/@ARCHITECTURE@/$architecture/" \
    -e "s/@INSTALLED_SIZE@/$installed_size/" -e "s/@DEPENDS@/$depends/" \
    "$source/packaging/deb/control.in" > "$root/DEBIAN/control"
find "$root" -type d -exec chmod 755 {} +
(cd "$root" && find usr -type f -exec md5sum {} + | sort -k 2) > "$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/md5sums"

dpkg-deb --build --root-owner-group "$root" "$out/$package" >/dev/null
echo "$out/$package"
