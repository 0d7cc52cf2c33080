#!/usr/bin/env bash
# Installs the Debian packages the project needs, when any is missing.
# Usage: scripts/install-deps.sh [build|test|bench]   (each includes the ones before it)
set -euo pipefail
level=${1:-build}

build_packages=(g++ cmake make pkg-config libgtest-dev googletest)
test_packages=(clang libclang-rt-dev libgif-dev libstb-dev libpng-dev tmux xvfb xterm imagemagick
               x11-utils xdotool fonts-dejavu-core apache2-data nagios-images wv)
bench_packages=(sqlite3-doc)

wanted=("${build_packages[@]}")
case "$level" in
  build) ;;
  test) wanted+=("${test_packages[@]}") ;;
  bench) wanted+=("${test_packages[@]}" "${bench_packages[@]}") ;;
  *) echo "usage: $0 [build|test|bench]" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=sudo
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq || true
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
