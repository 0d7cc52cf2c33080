#!/usr/bin/env bash
# Writes the LoadGif fuzzer's first seeds into fuzz/corpus/loadgif/: small
# samples and every test fixture, each followed by a script and the control
# byte that gives the script's length and the zoom (see loadgif_fuzzer.cpp).
# A fuzz run with FUZZ_KEEP=1 adds what it finds to the corpus
# (scripts/run-fuzz.sh).
# Usage: fuzz/make-seeds.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=$root/fuzz/corpus/loadgif
mkdir -p "$corpus"

# FILE, NAME, CONTROL BITS (zoom), SCRIPT BYTES (decimal)...
seed() {
  local file=$1 name=$2 zoom=$3
  shift 3
  local out="$corpus/$name"
  cat "$file" >"$out"
  local byte
  for byte in "$@"; do printf '%b' "\\$(printf '%03o' "$byte")" >>"$out"; done
  printf '%b' "\\$(printf '%03o' $(($# | zoom)))" >>"$out"
}

# Script bytes: prompt 0 yes, 1 no; view: 0 Esc, 1 Home, 2 End, 3 Up, 4 Down,
# 5 Left, 6 Right, 7 a letter, 8 Enter, 19 to 249 in steps of 10: polls without a key.
pan=(0 4 99 8 2 1 6 99 5 7 3 49 0)
for file in "$root"/tests/fixtures/*.gif "$root"/samples/{RAMP,DAMAGED,TWOIMAGE}.GIF; do
  name=$(basename "$file")
  seed "$file" "${name%.*}-pan" 0 "${pan[@]}"
done
seed "$root/samples/TWOIMAGE.GIF" TWOIMAGE-decline-second 0 0 0 1
seed "$root/samples/RAMP.GIF" RAMP-decline 0 1
seed "$root/samples/RAMP.GIF" RAMP-no-zoom $((0x40 | 0x80)) 0 6 99 5 2 0
seed "$root/tests/fixtures/interlaced-10-rows.gif" interlaced-no-zoom-y $((0x80)) 0 4 0

# The terminal input fuzzer's seeds, in fuzz/corpus/terminal_input/ (see
# terminal_input_fuzzer.cpp): the answers of real terminals, as measured here
# (shared notes of the project: xterm, mlterm, kitty, konsole, foot, VTE,
# urxvt, tmux, zutty, st, the Linux console), their keys, and the lies and
# noise the frontend must survive.
terminal_corpus=$root/fuzz/corpus/terminal_input
mkdir -p "$terminal_corpus"

# NAME COLUMNS ROWS PIXEL-WIDTH PIXEL-HEIGHT FLAGS BYTES: BYTES is printf's
# format (\e ESC; \xff\xNN lets NN x 5 ms pass). Flags: 1 tmux, 2 a Linux
# VT, 4 TERM=linux.
terminal_seed() {
  local name=$1 columns=$2 rows=$3 width=$4 height=$5 flags=$6 bytes=$7
  local out="$terminal_corpus/$name" value
  : >"$out"
  for value in "$columns" "$rows" "$width" "$height"; do
    printf '%b' "\\x$(printf '%02x' $((value & 0xff)))\\x$(printf '%02x' $((value >> 8)))" >>"$out"
  done
  printf '%b' "\\x$(printf '%02x' "$flags")" >>"$out"
  printf '%b' "$bytes" >>"$out"
}

keys='\xff\x0a\e[A\e[H\e[6~\e[B\xc3\xb8\xff\x0a\e\xff\x0ax\r\xff\x0a\e'
xterm='\e[4;665;900t\e[6;19;9t\e[?1;0;256S\e[?2;0;1000;1000S\eP>|XTerm(379)\e\\\e[?63;1;2;4;6;9;15;16;22;28c'
terminal_seed xterm-vt340 100 35 904 669 0 "$xterm$keys"
terminal_seed xterm-vt340-cursor-keys 100 35 904 669 0 "$xterm\\xff\\x0a\\eOA\\eOH\\eOF\\e[5~\\e[1;5A\\e[27;3;120~"
terminal_seed xterm-vt420 80 25 0 0 0 "\\e[?64;1;2;6;9;15;16;17;18;21;22;28c$keys"
terminal_seed mlterm 100 35 0 0 0 "\\e[4;475;800t\\e[6;19;10t\\e[?1;0;1024S\\e[?63;1;2;3;4;7;29c$keys"
terminal_seed kitty 132 43 0 0 0 '\e_Gi=31;OK\e\\\e[?0u\e[?62;c\xff\x0a\e[27u\e[120;3u\e[97;5u\e[104;5u\e[13u\e[9;2u'
terminal_seed konsole 100 35 0 0 0 "\\e_Gi=31;OK\\e\\\\\\e[?62;1;4c$keys"
terminal_seed foot 100 35 900 665 0 "\\e[6;19;9t\\e[?62;4;22c$keys"
terminal_seed vte 80 25 0 0 0 "\\e[?65;1;9c$keys"
terminal_seed urxvt 80 25 0 0 0 "\\e[?1;2c$keys"
terminal_seed tmux 80 25 0 0 1 "\\eP>|tmux 3.3a\\e\\\\\\e[?1;2c\\xff\\x0a\\e[A\\e[1~\\e[4~\\e[5~\\ex\\x01\\x7f\\x08"
terminal_seed tmux-no-size 0 0 0 0 1 '\e[8;80;25t\e[?1;2c\eP>|tmux 3.3a\e\\\e[?1;2c\xff\x0a\e[B'
terminal_seed zutty 80 25 0 0 0 "\\e[?64;1;9;15;21;22c$keys"
terminal_seed st 80 25 0 0 0 "\\e[?6c$keys"
terminal_seed linux-console 80 25 0 0 6 '\e[?6c\xff\x0a\e[A\e[1~\e[[A\e[[E\es\xff\x0a\e'
terminal_seed serial-line-answering 0 0 0 0 0 '\e[8;20;60t\e[?1;2c\e[?1;2c\xff\x0aa'
terminal_seed serial-line-silent 0 0 0 0 0 '\xff\xff\xff\xff\xff\xffa'
terminal_seed silent-terminal 80 25 0 0 0 '\xff\xff\xff\xffa\xff\x0a\e'
# The lies of a terminal: a cell, a window and cells no screen has.
terminal_seed lie-cell-pixels 100 35 0 0 0 '\e[6;65535;65535t\e[?63;1;2;4;6c\xff\x0a\e'
terminal_seed lie-window-pixels 100 35 65535 65535 0 '\e[6;19;9t\e[?63;1;2;4;6c\xff\x0a\e'
terminal_seed lie-cells 65535 65535 0 0 0 '\e[8;35;100t\e[?1;2c\e[?1;2c\xff\x0a\e'
terminal_seed lie-answered-cells 0 0 0 0 0 '\e[8;65535;65535t\e[?1;2c'
terminal_seed lie-text-area 100 35 0 0 0 '\e[4;65535;65535t\e[?2;0;65535;65535S\e[?63;1;2;4;6c'
terminal_seed largest-window 1920 1280 7680 7680 0 '\e[?63;1;2;4;6c'
# Answers split by silences, in 8-bit controls, cut short; a paste; noise.
terminal_seed split-answer 80 25 0 0 0 '\e\xff\x28[?1;\xff\x28\x32c\xff\x0aab'
terminal_seed eight-bit-answers 100 35 0 0 0 '\x9b\x34;665;900t\x9b?62;4c\xff\x0a\x9b\x41\xc2\x9b?1;2c'
terminal_seed cut-answers 80 25 0 0 0 '\e[4;66\x185;900t\eP>|abc\e[B\e]11;rgb:0/0/0\x07\e[?1;2c'
terminal_seed paste 80 25 0 0 0 "\\e[?1;2c\\xff\\x0a$(printf 'lorem ipsum dolor sit amet %.0s' {1..20})\\r\\xff\\x14\\e"
terminal_seed noise 80 25 0 0 0 '\e[?1;2c\e[?\e]\x9b\xe2\x80\eP\e_x\e\e[<0;1;1M\e[200~pasted\e[201~\e[?62\x24y\e^pm\e\\\xff\x0a\e'
# Answers longer than the decoder keeps: a string and a sequence of 5,000 bytes.
terminal_seed endless-string 80 25 0 0 0 "\\eP$(printf 'z%.0s' {1..5000})\\e\\\\\\e[?1;2c\\e[C"
terminal_seed endless-sequence 80 25 0 0 0 "\\e[$(printf '9%.0s' {1..5000})c\\e[?1;2c\\e[C"
