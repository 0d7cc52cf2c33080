# Writes SITE/files.json: the size in bytes of each of the program's files
# that the page fetches, for its progress line (a compressed answer does not
# say how long its body is). Run once both modules are linked:
#   cmake -DSITE=... -P file_sizes.cmake
set(entries)
foreach(name vedigra-web.wasm vedigra-web-nosimd.wasm vedigra-web.data)
  file(SIZE ${SITE}/${name} size)
  list(APPEND entries "\"${name}\": ${size}")
endforeach()
list(JOIN entries ", " body)
file(WRITE ${SITE}/files.json "{${body}}\n")
