#!/usr/bin/env bash
# Usage: check_includes.sh SRC_DIR BENCH_DIR "PROGRAM_FOLDER..." SERVICE_HEADER...
#
# The layers as the includes show them:
# - a program folder includes base/, the program's folders and the service
#   headers, and of the system's headers only the C++ library's (<cstdint>,
#   never <unistd.h> or <sys/...>) and the compiler's intrinsics;
# - a service header includes base/, the other service headers and the C++
#   library, never the machine;
# - the machine and the frontends include nothing of the program;
# - of a program folder, only its chief header (gif/gif.h) is included from
#   outside it, in src/ and in the bench: the others are the folder's own.
#   The one exception is in PrivateIncludes below.
# Every include that breaks a rule is printed as FILE:LINE: INCLUDE, FILE from
# the tree's top.
set -uo pipefail
src=$1
bench=$2
read -r -a program <<<"$3"
shift 3
services=("$@")
violations=0

# Each include of a file as "LINE<TAB>TARGET", the target with its <> or "".
includes() {
  grep -n -E '^[[:space:]]*#[[:space:]]*include' "$1" |
    sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*/\1\t/'
}

is_service() {
  local header
  for header in "${services[@]}"; do [ "$1" = "$header" ] && return 0; done
  return 1
}

is_program() {
  local folder
  for folder in "${program[@]}"; do [[ "$1" == "$folder"/* ]] && return 0; done
  return 1
}

# The C++ library's headers, and the compiler's own vector intrinsics
# (<emmintrin.h>, WebAssembly's <wasm_simd128.h>), which are no part of the
# host system.
is_cxx_library() {
  [[ "$1" =~ ^\<[a-z_]+\>$ || "$1" =~ ^\<[a-z0-9]*intrin\.h\>$ || "$1" = "<wasm_simd128.h>" ]]
}

complain() {
  echo "$1:$2: $3 ($4)"
  violations=$((violations + 1))
}

# FILE, WHO (program or service): every include must be allowed.
check_allowed() {
  local file=$1 who=$2 line target path
  while IFS=$'\t' read -r line target; do
    if is_cxx_library "$target"; then continue; fi
    if [[ "$target" =~ ^\"([^\"]*)\"$ ]]; then
      path=${BASH_REMATCH[1]}
      [[ "$path" == base/* ]] && continue
      is_service "$path" && continue
      [ "$who" = program ] && is_program "$path" && continue
    fi
    complain "src/${file#"$src"/}" "$line" "$target" "a $who file includes only base/, service headers$([ "$who" = program ] && echo ", the program's folders") and the C++ library"
  done < <(includes "$file")
}

# FILE: no include of the program.
check_not_program() {
  local file=$1 line target
  while IFS=$'\t' read -r line target; do
    if [[ "$target" =~ ^\"([^\"]*)\"$ ]] && is_program "${BASH_REMATCH[1]}"; then
      complain "src/${file#"$src"/}" "$line" "$target" "the machine and the frontends know nothing of the program"
    fi
  done < <(includes "$file")
}

# The private headers a file outside their folder may include, and why: the
# bench times the LZW decoder by itself (its "lzw alone"), starting it on an
# image's data through the decoder's input, as the decoder's own tests do.
# FILE (from the tree's top) and HEADER, one pair a line.
PrivateIncludes="
bench/decoders.cpp gif/input.h
bench/decoders.cpp gif/lzw.h
"

# FILE (from the tree's top), the file's path: no include of another
# folder's private header, but for PrivateIncludes.
check_chief_headers() {
  local name=$1 file=$2 line target path folder
  while IFS=$'\t' read -r line target; do
    [[ "$target" =~ ^\"([^\"]*)\"$ ]] || continue
    path=${BASH_REMATCH[1]}
    is_program "$path" || continue
    folder=${path%%/*}
    [ "$path" = "$folder/$folder.h" ] && continue
    [[ "$name" == src/"$folder"/* ]] && continue
    grep -qxF "$name $path" <<<"$PrivateIncludes" && continue
    complain "$name" "$line" "$target" "outside $folder/ only $folder/$folder.h is included"
  done < <(includes "$file")
}

for folder in "${program[@]}"; do
  [ -d "$src/$folder" ] || { complain "$folder" 0 "-" "no such program folder"; continue; }
  while IFS= read -r file; do check_allowed "$file" program; done < <(find "$src/$folder" -type f \( -name '*.h' -o -name '*.cpp' \))
done
for header in "${services[@]}"; do
  [ -f "$src/$header" ] || { complain "$header" 0 "-" "no such service header"; continue; }
  check_allowed "$src/$header" service
done
while IFS= read -r file; do check_not_program "$file"; done < <(find "$src/platform" "$src/frontend" -type f \( -name '*.h' -o -name '*.cpp' \))
while IFS= read -r file; do check_chief_headers "src/${file#"$src"/}" "$file"; done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \))
while IFS= read -r file; do check_chief_headers "bench/${file#"$bench"/}" "$file"; done < <(find "$bench" -type f \( -name '*.h' -o -name '*.cpp' \))

if [ "$violations" -ne 0 ]; then
  echo "includes across the layers: $violations"
  exit 1
fi
echo "the layers hold: ${#program[@]} program folders, ${#services[@]} service headers, the folders' own headers kept in them"
