#pragma once

// The decoders the bench times on every file, side by side: the load path,
// the LZW alone and the peers.

#include <cstdint>

#include "corpus.h"

namespace bench {

struct Decoder {
  const char* name;
  // One whole decode of the file; false when this decoder cannot read it.
  bool (*decode)(const CorpusFile& file);
};

// The load path: LoadGif on the bench PC, the prompt answered yes at once
// and the view ending at once, so from the file's first byte to the finished
// ImageBuffer: parse, grey map, LZW and halftone.
bool LoadPath(const CorpusFile& file);
// LoadGif's result for the file on the bench PC.
int16_t LoadPathResult(const CorpusFile& file);
// The LZW decoder alone: DecodeImage on each image's data into a sink that
// drops the pixels.
bool LzwAlone(const CorpusFile& file);

// The peers, giflib, Wuffs and stb_image, are left out of a build with
// VEDIGRA_BENCH_PEERS 0: the WebAssembly bench, which has no giflib, and its
// native twin vedigra-bench-own, so that both time the same files. Wuffs is
// there only when the build found its library (VEDIGRA_BENCH_WUFFS 1);
// otherwise VEDIGRA_BENCH_WUFFS_MISSING says why.
#ifndef VEDIGRA_BENCH_PEERS
#define VEDIGRA_BENCH_PEERS 1
#endif
#ifndef VEDIGRA_BENCH_WUFFS
#define VEDIGRA_BENCH_WUFFS 0
#endif

#if VEDIGRA_BENCH_PEERS
// giflib's DGifSlurp, reading from memory.
bool Giflib(const CorpusFile& file);
// stb_image's stbi_load_gif_from_memory.
bool StbImage(const CorpusFile& file);
#if VEDIGRA_BENCH_WUFFS
// Wuffs' GIF decoder from memory: every frame to colour indices, nothing after.
bool Wuffs(const CorpusFile& file);
#endif

enum DecoderIndex {
  kLoadPath,
  kLzwAlone,
  kGiflib,
#if VEDIGRA_BENCH_WUFFS
  kWuffs,
#endif
  kStbImage,
  kDecoderCount
};

// clang-format off
inline constexpr Decoder Decoders[kDecoderCount] = {
    {"load path", LoadPath},
    {"lzw alone", LzwAlone},
    {"giflib", Giflib},
#if VEDIGRA_BENCH_WUFFS
    {"Wuffs", Wuffs},
#endif
    {"stb_image", StbImage},
};
// clang-format on
#else
enum DecoderIndex { kLoadPath, kLzwAlone, kDecoderCount };

inline constexpr Decoder Decoders[kDecoderCount] = {
    {"load path", LoadPath},
    {"lzw alone", LzwAlone},
};
#endif

}  // namespace bench
