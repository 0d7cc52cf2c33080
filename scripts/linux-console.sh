#!/usr/bin/env bash
# vedigra on a real Linux console: Debian's kernel in QEMU (TCG), booted into
# an initramfs of busybox and the program, on the first virtual terminal in
# VGA text mode (80x25, no framebuffer). The keys go in by QMP's send-key, the
# screens come out by QMP's screendump: the main screen, BIG.GIF's first
# frame in blocks (which fills the 80 columns), and the screen the program
# leaves at the end (cleared, the shell's prompt at the top).
#
#   scripts/linux-console.sh [VEDIGRA [OUT]]     (after make build)
#
# VEDIGRA is build/vedigra unless given, OUT the folder for the screens
# (build/linux-console/screens unless given). The kernel's package is fetched with
# apt-get download once and kept in build/linux-console/. Needs the packages
# qemu-system-x86, busybox-static and imagemagick. Not a CI test: a boot
# under TCG takes some seconds to a minute, more on a loaded machine.
set -euo pipefail
cd "$(dirname "$0")/.."
vedigra=$(realpath "${1:-build/vedigra}")
render=$(dirname "$vedigra")/vedigra-render
out=$(realpath -m "${2:-build/linux-console/screens}")
samples=$(realpath samples)
cache=$(realpath -m build/linux-console)
for tool in qemu-system-x86_64 busybox convert compare python3 dpkg-deb; do
  command -v "$tool" >/dev/null ||
    { echo "linux-console.sh: $tool is missing (qemu-system-x86 busybox-static imagemagick)" >&2; exit 1; }
done
[ -x "$vedigra" ] || { echo "linux-console.sh: no $vedigra (make build)" >&2; exit 1; }
mkdir -p "$out" "$cache"
work=$(mktemp -d "${TMPDIR:-/tmp}/vedigra-console.XXXXXX")
qemu=
cleanup() {
  [ -n "$qemu" ] && kill "$qemu" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The kernel: linux-image-amd64's image, as Debian 12 has it.
kernel=$(find "$cache" -name 'vmlinuz-*' 2>/dev/null | head -1)
if [ -z "$kernel" ]; then
  package=$(apt-cache depends linux-image-amd64 | awk '/Depends: linux-image-/ {print $2; exit}')
  (cd "$cache" && apt-get download "$package")
  dpkg-deb -x "$cache"/linux-image-*.deb "$cache/root"
  kernel=$(find "$cache" -name 'vmlinuz-*' | head -1)
fi
echo "kernel: $kernel"

# The initramfs: busybox, the program with the libraries it links, the samples.
root=$work/root
mkdir -p "$root"/{bin,dev,proc,sys,samples}
cp "$(command -v busybox)" "$root/bin/busybox"
cp "$vedigra" "$root/bin/vedigra"
for library in $(ldd "$vedigra" | grep -o '/[^ ]*'); do
  mkdir -p "$root$(dirname "$library")"
  cp -L "$library" "$root$library"
done
cp "$samples"/*.GIF "$root/samples/"
cat > "$root/init" <<'INIT'
#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
export TERM=linux HOME=/ PATH=/bin
echo started > /dev/ttyS0
# The first virtual terminal, as a getty would give it: the program, then a
# shell, whose prompt shows where the program left the cursor.
cd /samples
setsid -c sh -c 'vedigra; echo "rc=$?" > /dev/ttyS0; exec sh' </dev/tty1 >/dev/tty1 2>&1
sleep 1000
INIT
chmod +x "$root/init"
(cd "$root" && find . | busybox cpio -o -H newc 2>/dev/null | gzip -1) > "$work/initrd.gz"

cat > "$work/qmp.py" <<'PY'
# qmp.py SOCKET key QCODE | shot FILE: one QMP command.
import json, socket, sys
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
f = s.makefile("rw")
def call(command, **arguments):
    f.write(json.dumps({"execute": command, "arguments": arguments}) + "\n")
    f.flush()
    while True:
        reply = json.loads(f.readline())
        if "return" in reply or "error" in reply:
            return reply
f.readline()  # the greeting
call("qmp_capabilities")
if sys.argv[2] == "key":
    call("send-key", keys=[{"type": "qcode", "data": sys.argv[3]}])
else:
    call("screendump", filename=sys.argv[3])
PY
qmp() { python3 "$work/qmp.py" "$work/qmp" "$@"; }
shot() {
  qmp shot "$work/$1.ppm"
  convert "$work/$1.ppm" "$out/$1.png"
}
serial_says() { grep -q "$1" "$work/serial" 2>/dev/null; }
wait_serial() {
  local end=$((SECONDS + $2))
  until serial_says "$1"; do
    [ "$SECONDS" -lt "$end" ] || { echo "linux-console.sh: no '$1' on the serial line" >&2; exit 1; }
    sleep 0.5
  done
}

qemu-system-x86_64 -accel tcg -m 512 -kernel "$kernel" -initrd "$work/initrd.gz" \
  -append "console=ttyS0 nomodeset quiet loglevel=0 vt.global_cursor_default=1" \
  -vga std -display none -monitor none -serial "file:$work/serial" \
  -qmp "unix:$work/qmp,server,nowait" -no-reboot &
qemu=$!
wait_serial started 300
sleep 3  # the program asks its questions and draws its first screen
shot main-screen
qmp key ret  # BIG.GIF: its prompt
sleep 1
qmp key ret  # the picture
sleep 5
shot picture
qmp key esc  # the list again
sleep 2
shot back
qmp key esc  # the end
wait_serial rc= 60
sleep 1
shot end-screen
echo "vedigra ended: $(grep -o 'rc=[0-9]*' "$work/serial")"

# The picture against vedigra-render's screen: the page fills the 720x400
# text screen when it takes all 80 columns.
if [ -x "$render" ]; then
  "$render" --view "$samples/BIG.GIF" "$work/top.pbm" 2>/dev/null
  convert "$work/top.pbm" -filter box -resize '120x90!' "$work/expected.png"
  convert "$out/picture.png" -colorspace Gray -filter box -resize '120x90!' "$work/seen.png"
  echo "picture: RMSE $(compare -metric RMSE "$work/seen.png" "$work/expected.png" null: 2>&1 |
    sed -E 's/.*\((.*)\)/\1/') from vedigra-render's screen, the whole text screen against it"
fi
echo "screens: $out/main-screen.png picture.png back.png end-screen.png"
