#pragma once

// The bench PC: the few services the load path calls, served from memory.
//
// The load path (LoadGif's parse, grey map, LZW and halftone) is the
// program's own code, built into the bench unchanged; only what lies under
// and after it is the bench's. DOS opens one file that the bench holds in
// memory, as giflib and stb_image get theirs, so that the host's file system
// and its 8.3 names are not timed; memory is a plain 1 MB array; the card
// modes and the view return at once, so that a load ends with the finished
// ImageBuffer and nothing of the screen is timed.

#include <cstddef>
#include <cstdint>

namespace bench {

// The file that the next dos::Open opens, whatever its name. The bytes must
// stay alive while they are served.
void ServeFile(const uint8_t* bytes, std::size_t size);
// Where the open file's next DOS read starts: the decoder can be started on
// an image's data without the parser.
void SeekServedFile(std::size_t offset);

// The ImageBuffer as the last load left it.
const uint8_t* ImageBufferBytes();

}  // namespace bench
