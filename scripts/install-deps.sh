#!/usr/bin/env bash
# Installs the Debian packages a make target needs, when any of them is missing.
# Usage: scripts/install-deps.sh build|lint|web|test|bench|deb|fresh
#   build  what the viewer needs to be built and run (./run, make run, make build)
#   lint   build, and the lint gate's tools (make lint)
#   web    build, and what builds and serves the web page (make web, make serve)
#   test   those, and what every test needs (./test, make test)
#   bench  build, and what the benchmark needs: its peers and its corpus (make bench)
#   deb    build, and what makes the Debian package (make deb)
#   fresh  what the fresh-machine test needs on the host (scripts/fresh-machine-test.sh)
# As root it installs with apt-get; as a user who may use sudo it asks sudo once;
# anyone else is told which packages to install, and nothing is asked.
set -euo pipefail
level=${1:-build}

build_packages=(g++ cmake make)
test_packages=(
  pkg-config libgtest-dev libgmock-dev         # the unit tests
  libgif-dev libpng-dev libstb-dev             # the differential tests, the PNG check, the bench peers
  clang libclang-rt-dev llvm                   # the fuzzer and the sanitizers (llvm: their symbolizer)
  tmux python3 xvfb xterm imagemagick x11-utils xdotool fonts-dejavu-core   # end to end
  mlterm kitty libgl1-mesa-dri                 # the sixel and kitty terminals (kitty on software OpenGL)
  konsole foot weston                          # kitty graphics in konsole, sixel in foot (in weston, on X)
  dropbear-bin openssh-client iproute2         # a slow link over ssh, in a network namespace of its own
  apache2-data nagios-images wv                # GIFs of other packages, for the differential test
  groff-base man-db dpkg-dev lintian           # the manual pages and the Debian package
  chromium                                     # the page's tests, driven by playwright-core from npm
)
command -v npm >/dev/null || test_packages+=(npm)  # nodesource's nodejs carries its own npm
lint_packages=(clang-format clang-tidy shellcheck)
web_packages=(
  emscripten                                   # the page's WebAssembly (it brings node, which serves it)
)
bench_packages=(
  pkg-config libgif-dev libstb-dev             # giflib and stb_image, the bench's peers
  apache2-data nagios-images sqlite3-doc       # the GIFs of other packages it loads
)
deb_packages=(dpkg-dev)                        # dpkg-shlibdeps computes the package's Depends
fresh_packages=(debootstrap zstd tmux git)

case "$level" in
  build) wanted=("${build_packages[@]}") ;;
  lint) wanted=("${build_packages[@]}" "${lint_packages[@]}") ;;
  web) wanted=("${build_packages[@]}" "${web_packages[@]}") ;;
  test) wanted=("${build_packages[@]}" "${test_packages[@]}" "${web_packages[@]}") ;;
  bench) wanted=("${build_packages[@]}" "${bench_packages[@]}") ;;
  deb) wanted=("${build_packages[@]}" "${deb_packages[@]}") ;;
  fresh) wanted=("${fresh_packages[@]}") ;;
  *) echo "usage: $0 build|lint|web|test|bench|deb|fresh" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

refuse() {
  {
    echo "Vedigra needs these Debian packages, which are not installed:"
    echo "    ${missing[*]}"
    echo "$1 Install them as root, then run this command again:"
    echo "    apt-get update && apt-get install ${missing[*]}"
  } >&2
  exit 1
}

# Only a user sudo lets in is asked for a password, and only once: sudo -v
# keeps the answer for the two calls below.
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || refuse "You are not root, and sudo is not installed."
  if ! sudo -n true 2>/dev/null; then
    id -nG | tr ' ' '\n' | grep -qx -e sudo -e admin -e wheel \
      || refuse "You are not root, and not in the sudo group."
    echo "Installing ${missing[*]} needs root: sudo asks for your password." >&2
    sudo -v || refuse "sudo did not give root."
  fi
  sudo=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# A failed update leaves the old lists, which may still hold every package:
# the install below says whether they did.
"${sudo[@]}" apt-get update -qq || echo "apt-get update failed; installing from the lists there are" >&2
if ! "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
  echo "apt-get could not install: ${missing[*]} (its messages are above)" >&2
  exit 1
fi
