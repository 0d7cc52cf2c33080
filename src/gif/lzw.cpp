// The variable-width LZW of GIF image data: codes packed least significant bit
// first across sub-blocks, clear and end codes, widths from the minimum code
// size plus one up to 12 bits.
//
// Each string of the table is kept as its length, its last chunk of one to
// sixteen indices (thirty-two in the wide build, eight where there is
// neither SSE2 nor WebAssembly SIMD), and the code of the string before that
// chunk, whose length is a multiple of the chunk's size. A string is written
// straight to its place in the output area, from its last chunk back to its
// first, a whole chunk a step: nothing is unwound one index at a time and
// copied again.

#include "gif/lzw.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/processor.h"
#include "gif/gif.h"
#include "gif/input.h"

// Chunks of sixteen where SSE2 is: on x86-64, and in WebAssembly built with
// SIMD, onto whose 128-bit vectors emscripten maps the SSE2 intrinsics.
#if VEDIGRA_WIDE_BUILD || defined(__wasm_simd128__)
#define VEDIGRA_LZW_SSE2_CHUNKS 1
#include <immintrin.h>
#else
#define VEDIGRA_LZW_SSE2_CHUNKS 0
#endif

namespace {

// A chunk is stored as its bytes in order, its first index lowest. Its type
// gives the bytes of one load or store, how they are made from one index,
// and one index put into a chunk above those it holds.
static_assert(std::endian::native == std::endian::little);

#if VEDIGRA_LZW_SSE2_CHUNKS
// For each place in a chunk, the bytes that keep an index there.
template <unsigned kPlaces>
struct PlaceMasks {
  alignas(kPlaces) uint8_t At[kPlaces][kPlaces];
  constexpr PlaceMasks() : At() {
    for (unsigned place = 0; place < kPlaces; ++place) At[place][place] = 0xFF;
  }
};

// Chunks of sixteen in SSE2, which every x86-64 processor has.
constexpr PlaceMasks<16> kSixteenPlaces;
struct SixteenIndices {
  using Bytes = __m128i;
  static constexpr size_t kSize = 16;
  static Bytes Single(uint8_t index) { return _mm_cvtsi32_si128(index); }
  static Bytes With(Bytes chunk, size_t at, uint8_t index) {
    const __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i*>(kSixteenPlaces.At[at]));
    return _mm_or_si128(chunk, _mm_and_si128(_mm_set1_epi8(static_cast<char>(index)), mask));
  }
};
using BaselineChunk = SixteenIndices;

#if defined(__clang__)
// clang refuses a 32-byte vector passed to a function built without AVX,
// even one always built into the wide build: with it the wide build keeps
// chunks of sixteen too (and WebAssembly, built by clang, has no wide build).
using WideChunk = SixteenIndices;
#else
// Chunks of thirty-two in the wide build, in AVX2. The wider a chunk, the
// fewer steps a long string takes down its chain of chunks, each a load that
// waits for the one before, and the more strings need no step at all.
constexpr PlaceMasks<32> kThirtyTwoPlaces;
struct ThirtyTwoIndices {
  using Bytes = __m256i;
  static constexpr size_t kSize = 32;
  VEDIGRA_WIDE_TARGET static Bytes Single(uint8_t index) {
    return _mm256_zextsi128_si256(_mm_cvtsi32_si128(index));
  }
  VEDIGRA_WIDE_TARGET static Bytes With(Bytes chunk, size_t at, uint8_t index) {
    const __m256i mask =
        _mm256_load_si256(reinterpret_cast<const __m256i*>(kThirtyTwoPlaces.At[at]));
    return _mm256_or_si256(chunk,
                           _mm256_and_si256(_mm256_set1_epi8(static_cast<char>(index)), mask));
  }
};
using WideChunk = ThirtyTwoIndices;
#endif
constexpr size_t kMaxChunkSize = std::max(BaselineChunk::kSize, WideChunk::kSize);
#else
struct EightIndices {
  using Bytes = uint64_t;
  static constexpr size_t kSize = 8;
  static Bytes Single(uint8_t index) { return index; }
  static Bytes With(Bytes chunk, size_t at, uint8_t index) {
    return chunk | uint64_t{index} << (8 * at);
  }
};
using BaselineChunk = EightIndices;
constexpr size_t kMaxChunkSize = EightIndices::kSize;
#endif

constexpr uint16_t kTableSize = 4096;
constexpr uint16_t kHandOverSize = 24576;
constexpr uint16_t kSpareRoom = 4096;  // a string begun below the hand-over size fits in it
constexpr uint16_t kMinCodeSize = 2;
constexpr uint16_t kMaxCodeSize = 11;
constexpr unsigned kMaxCodeWidth = kMaxCodeSize + 1;

// How the decoding loop reads its codes. Natively, from a 64-bit accumulator
// topped up eight bytes at a time straight from the input buffer: gcc holds
// it, its count and the next byte in registers, and a code's bits come from
// a register. In WebAssembly, at one bit position over code bytes staged in
// the decoder's own record: V8 gives the loop twelve registers, and the
// accumulator's three values, on top of the loop's ten others, were stored
// and reloaded on every code; the position is one value, a code one load.
// A native build may choose the position too (VEDIGRA_LZW_BIT_POSITION=1),
// as the tests do, to run it under the sanitizers.
#ifndef VEDIGRA_LZW_BIT_POSITION
#if defined(__wasm__)
#define VEDIGRA_LZW_BIT_POSITION 1
#else
#define VEDIGRA_LZW_BIT_POSITION 0
#endif
#endif
#if VEDIGRA_LZW_BIT_POSITION
// The code bytes staged for the decoding loop end at kStagedEnd: the bits
// the last codes left (at most two bytes), those taken one at a time for the
// next code (at most two), and the rest of a sub-block (at most 255). After
// them, room for the load of a code that begins in the last byte.
constexpr size_t kStagedEnd = 2 + 2 + 255;
constexpr size_t kCodeLoadSize = 4;
static_assert(7 + kMaxCodeWidth <= 8 * kCodeLoadSize, "a code lies in one load");
#endif

// The decoder's tables and its output area, in one record: the decoding
// loop reaches all of them from one base register. The entry after the last
// code, kTableSize, takes the entries a full table would add, unread.
struct LzwTables {
  // The strings of the table, by code. A code's last chunk lies at the code
  // times the chunk's size: the last ((length - 1) mod size) + 1 indices, the
  // rest zero. The builds share the bytes.
  alignas(kMaxChunkSize) uint8_t LastChunks[(kTableSize + 1) * kMaxChunkSize];
  uint16_t StringLength[kTableSize + 1];  // indices in the string
  uint16_t ChunkPrefix[kTableSize + 1];   // the code of the string before the last chunk
  uint8_t FirstIndex[kTableSize + 1];     // the string's first index
#if VEDIGRA_LZW_BIT_POSITION
  // The code bytes the decoding loop reads, copied from the sub-blocks so
  // that they lie one after the other, ending at kStagedEnd.
  uint8_t CodeBytes[kStagedEnd + kCodeLoadSize];
#endif
  // A last chunk is stored whole, so up to a chunk's size less one bytes
  // beyond a string are written over; the area has room for them after the
  // longest string.
  uint8_t OutputArea[kHandOverSize + kSpareRoom + kMaxChunkSize];
};
LzwTables Lzw;

PixelSink Sink = nullptr;
const uint8_t* RootLevels = nullptr;  // null when the strings carry colour indices

// The functions of a chunk's type are built into each build of the decoding
// loop, never called: the way gcc would pass a 32-byte vector to them
// outside the wide build does not arise.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

template <class Chunk>
[[gnu::always_inline]] inline typename Chunk::Bytes LastChunkOf(size_t code) {
  typename Chunk::Bytes bytes;
  std::memcpy(&bytes, &Lzw.LastChunks[code * Chunk::kSize], Chunk::kSize);
  return bytes;
}

template <class Chunk>
[[gnu::always_inline]] inline void SetLastChunk(size_t code, typename Chunk::Bytes bytes) {
  std::memcpy(&Lzw.LastChunks[code * Chunk::kSize], &bytes, Chunk::kSize);
}

// A string of the table as the decoder holds it while it works. Here and in
// the decoding loop codes and lengths are held as `size_t`: they never pass
// 16 bits (codes below 4096, an output area under 28680 bytes), and a
// register as wide as an address indexes the tables and moves the output
// with no copy to widen it. The tables keep 16-bit entries.
template <class Chunk>
struct StringParts {
  typename Chunk::Bytes LastChunk;
  size_t Length;
  size_t ChunkPrefix;
};

template <class Chunk>
[[gnu::always_inline]] inline StringParts<Chunk> PartsOf(size_t code) {
  return {LastChunkOf<Chunk>(code), Lzw.StringLength[code], Lzw.ChunkPrefix[code]};
}

template <class Chunk>
[[gnu::always_inline]] inline void SetString(size_t code, StringParts<Chunk> string) {
  SetLastChunk<Chunk>(code, string.LastChunk);
  Lzw.StringLength[code] = static_cast<uint16_t>(string.Length);
  Lzw.ChunkPrefix[code] = static_cast<uint16_t>(string.ChunkPrefix);
}

// The codes below it hold strings of length 1 and chunk prefix 0, as the
// roots of every image have: no image's entries reach below its end code.
unsigned IntactRoots = 0;
// The codes below it hold the chunks and first indices of roots that carry
// RootsLevels, in chunks of RootsChunkSize bytes.
unsigned IntactRootChunks = 0;
uint8_t RootsLevels[256];
size_t RootsChunkSize = 0;

// Each colour index 0 to 255, as itself: the roots' strings when they
// carry indices.
constexpr struct IndexIdentity {
  uint8_t Of[256];
  constexpr IndexIdentity() : Of() {
    for (unsigned i = 0; i < 256; ++i) Of[i] = static_cast<uint8_t>(i);
  }
} Indices;

// The colour indices, each a string of its own, of the index or its level.
// At code size 9 and above a code beyond 255 stands for its low byte. Only
// what an earlier image's entries overwrote is set again, and the chunks
// and first indices of all when the levels or the build differ from the
// last image's: a small image would spend much of its time writing its
// roots' chunks. [[gnu::always_inline]] builds it into each build of the
// decoding loop.
template <class Chunk>
[[gnu::always_inline]] inline void SetRootStrings(uint16_t clearCode) {
  for (unsigned code = IntactRoots; code < clearCode; ++code) {
    Lzw.StringLength[code] = 1;
    Lzw.ChunkPrefix[code] = 0;
  }
  // This image's entries start at its end code; its clear code keeps what
  // it held.
  IntactRoots = IntactRoots > clearCode ? clearCode + 1u : clearCode;
  const uint8_t* levels = RootLevels ? RootLevels : Indices.Of;
  unsigned from = std::min<unsigned>(IntactRootChunks, clearCode);
  if (std::memcmp(levels, RootsLevels, sizeof RootsLevels) != 0 || RootsChunkSize != Chunk::kSize) {
    std::memcpy(RootsLevels, levels, sizeof RootsLevels);
    RootsChunkSize = Chunk::kSize;
    from = 0;
  }
  for (unsigned code = from; code < clearCode; ++code) {
    SetLastChunk<Chunk>(code, Chunk::Single(RootsLevels[code & 0xFF]));
    Lzw.FirstIndex[code] = RootsLevels[code & 0xFF];
  }
  IntactRootChunks = clearCode;
}

// The string `prefix` of code `prefixCode`, followed by `index`.
template <class Chunk>
[[gnu::always_inline]] inline StringParts<Chunk> Extended(StringParts<Chunk> prefix,
                                                          size_t prefixCode, uint8_t index) {
  size_t length = prefix.Length + 1;
  size_t inLastChunk = prefix.Length % Chunk::kSize;
  if (inLastChunk == 0) [[unlikely]]
    return {Chunk::Single(index), length, prefixCode};  // a full last chunk: a new one
  return {Chunk::With(prefix.LastChunk, inLastChunk, index), length, prefix.ChunkPrefix};
}

// Writes the string from `at` on. Inline, as the decoding loop needs it: the
// fortified memcpy of a hardened build made it too large for the compiler
// to inline by itself, a call for every code.
template <class Chunk>
[[gnu::always_inline]] inline void WriteString(StringParts<Chunk> string, uint8_t* at) {
  uint8_t* chunk = at + ((string.Length - 1) & ~size_t{Chunk::kSize - 1});
  std::memcpy(chunk, &string.LastChunk, Chunk::kSize);
  for (size_t code = string.ChunkPrefix; chunk != at; code = Lzw.ChunkPrefix[code]) {
    chunk -= Chunk::kSize;
    std::memcpy(chunk, &Lzw.LastChunks[code * Chunk::kSize], Chunk::kSize);
  }
}

// One byte the slow way: false when the data end first, at a zero-length
// sub-block (or the end of the file where a size byte is due) or at the end
// of the file inside a sub-block.
bool TakeByte(unsigned& blockLeft, uint8_t& byte) {
  if (blockLeft == 0) {
    blockLeft = ReadByte();
    if (blockLeft == 0) {
      SetLoadStatus(kLoadDamaged);
      return false;
    }
  }
  InputState& in = Decoder().Input;
  if (in.Position >= in.FillCount && !RefillReadBuffer()) return false;
  byte = in.ReadBuffer[in.Position++];
  --blockLeft;
  return true;
}

#if VEDIGRA_LZW_BIT_POSITION
// The bit reader in WebAssembly: one bit position over the code bytes
// staged in CodeBytes, which end at kStagedEnd. A code is read by one load
// at its first byte, whatever the sub-blocks and the input buffer made of
// the bytes around it; the decoding loop stops when a code would reach
// beyond the staged bits, and StageCodeBytes stages the next ones. Bytes are
// staged only from the current sub-block as far as the buffer holds it,
// after the one or two a code needs across the sub-block's end or a refill;
// so the staged bytes left whole after the last code lie just before the
// input position and can be given back.
//
// The position counts bits from the memory's start, so that a code's load
// needs no table address added: a static record lies in the module's first
// megabytes, far below the 512 MB where eight times an address would wrap.
inline uintptr_t StagedEndBit() {
  return 8 * reinterpret_cast<uintptr_t>(Lzw.CodeBytes + kStagedEnd);
}

struct CodeBits {
  uintptr_t Position = StagedEndBit();  // the next code's first bit
  unsigned BlockLeft = 0;               // bytes of the sub-block not yet staged
};

// The staged bits that the last codes left, moved up to just before the new
// bytes: first, one at a time, as many as a code of `width` needs, across the
// end of a sub-block or of the buffer; then the rest of the sub-block that
// the buffer holds, so that the next codes need no call here until the
// sub-block's end, and a byte staged ahead is never one after a size byte.
// False when the data end first. Called between runs of the decoding loop;
// never inlined, a slow path.
[[gnu::noinline]] bool StageCodeBytes(CodeBits& bits, unsigned width) {
  InputState& in = Decoder().Input;
  const size_t leftFrom = bits.Position / 8 - reinterpret_cast<uintptr_t>(Lzw.CodeBytes);
  const size_t left = kStagedEnd - leftFrom;  // bytes with a bit left: at most two
  const size_t bitsLeft = StagedEndBit() - bits.Position;
  uint8_t taken[2] = {};
  size_t takenCount = 0;
  while (bitsLeft + 8 * takenCount < width)
    if (!TakeByte(bits.BlockLeft, taken[takenCount++])) return false;
  const size_t rest = std::min<size_t>(bits.BlockLeft, in.FillCount - in.Position);
  uint8_t* const start = Lzw.CodeBytes + kStagedEnd - (left + takenCount + rest);
  // The bytes left and those taken are moved two at a time: a copy of a
  // size known here is a load and a store, one of a size known at run time
  // a call out of WebAssembly. What they write beyond their bytes, the next
  // copy or the room after kStagedEnd takes.
  std::memmove(start, Lzw.CodeBytes + leftFrom, 2);
  std::memcpy(start + left, taken, 2);
  std::memcpy(start + left + takenCount, in.ReadBuffer + in.Position, rest);
  in.Position = static_cast<uint16_t>(in.Position + rest);
  bits.BlockLeft -= static_cast<unsigned>(rest);
  bits.Position = 8 * reinterpret_cast<uintptr_t>(start) + bits.Position % 8;
  return true;
}

// After the last code: the input goes back to just after the byte that held
// its last bit.
void GiveBackUnusedBytes(const CodeBits& bits) {
  const size_t unused = (StagedEndBit() - bits.Position) / 8;
  Decoder().Input.Position = static_cast<uint16_t>(Decoder().Input.Position - unused);
}

// The decoding loop's side: its bits held in a variable of their own while
// it runs.
struct LoopBits {
  uintptr_t Position;
};

[[gnu::always_inline]] inline LoopBits EnterBits(const CodeBits& bits) { return {bits.Position}; }

[[gnu::always_inline]] inline void LeaveBits(CodeBits& bits, LoopBits loop) {
  bits.Position = loop.Position;
}

// The next code, `width` bits, `mask` their low bits set; false when it
// would reach beyond the staged bits (StageCodeBytes). The code is read
// before it is known to lie whole in them: the load stays inside CodeBytes
// either way.
[[gnu::always_inline]] inline bool NextCode(LoopBits& bits, unsigned width, size_t mask,
                                            size_t& code) {
  const unsigned shift = bits.Position % 8;
  uint32_t bytes;
  std::memcpy(&bytes, reinterpret_cast<const uint8_t*>(bits.Position / 8), sizeof bytes);
  if (bits.Position + width > StagedEndBit()) [[unlikely]]
    return false;
  code = (bytes >> shift) & mask;
  bits.Position += width;
  return true;
}

// More bits for a code of `width`: false when the data end first.
bool FetchBits(CodeBits& bits, unsigned width) { return StageCodeBytes(bits, width); }
#else
// The bit reader's state, kept in local variables for the whole image.
// Whole bytes are taken eight at a time straight from the input buffer, as
// far as both the current sub-block and the buffer's filled part reach: the
// safe end. Near it and across it, bytes come one at a time, with the
// sub-block size bytes and the refills between. Taking ahead never crosses
// the safe end, so the bytes taken beyond the last code lie just before the
// input position and can be given back.
struct CodeBits {
  // Above its `Count` valid bits, the accumulator may hold the first bits
  // of the byte at `Next`: the next eight-byte take puts the same bits there.
  uint64_t Accumulator = 0;
  unsigned Count = 0;
  const uint8_t* Next = nullptr;       // the next byte to take
  const uint8_t* SafeEnd = nullptr;    // bytes up to here may be taken eight at a time
  unsigned BlockLeftAfterSafeEnd = 0;  // bytes of the sub-block beyond the safe end
};

// The safe end from the input's position and the sub-block's bytes left.
void SetSafeEnd(CodeBits& bits, unsigned blockLeft) {
  InputState& in = Decoder().Input;
  unsigned safe = std::min<unsigned>(blockLeft, in.FillCount - in.Position);
  bits.Next = in.ReadBuffer + in.Position;
  bits.SafeEnd = bits.Next + safe;
  bits.BlockLeftAfterSafeEnd = blockLeft - safe;
}

// The bits topped up to at least `width` one byte at a time, across the end
// of a sub-block or of the buffer; fewer when the data end first. Then, as
// long as the accumulator has room, the rest of the sub-block that the buffer
// holds: the next codes need no call here until the sub-block's end, and a
// byte taken ahead is never one before a size byte. Called between runs of
// the decoding loop, on the bits the loop left in its state; never inlined,
// a slow path.
[[gnu::noinline]] void TakeBytesOneByOne(CodeBits& bits, unsigned width) {
  InputState& in = Decoder().Input;
  bits.Accumulator &= (uint64_t{1} << bits.Count) - 1;
  in.Position = static_cast<uint16_t>(bits.Next - in.ReadBuffer);
  unsigned blockLeft = static_cast<unsigned>(bits.SafeEnd - bits.Next) + bits.BlockLeftAfterSafeEnd;
  for (uint8_t byte; bits.Count < width; bits.Count += 8) {
    if (!TakeByte(blockLeft, byte)) break;
    bits.Accumulator |= uint64_t{byte} << bits.Count;
  }
  while (bits.Count >= width && blockLeft > 0 && bits.Count <= 56 && in.Position < in.FillCount) {
    bits.Accumulator |= uint64_t{in.ReadBuffer[in.Position++]} << bits.Count;
    bits.Count += 8;
    --blockLeft;
  }
  SetSafeEnd(bits, blockLeft);
}

// After the last code: the input goes back to just after the byte that held
// its last bit.
void GiveBackUnusedBytes(const CodeBits& bits) {
  Decoder().Input.Position =
      static_cast<uint16_t>(bits.Next - bits.Count / 8 - Decoder().Input.ReadBuffer);
}

// Eight bytes into the accumulator at once, where SafeEnd lets them be
// taken and the accumulator holds fewer than eight bits.
[[gnu::always_inline]] inline void TakeEightBytes(CodeBits& bits) {
  uint64_t bytes;
  std::memcpy(&bytes, bits.Next, sizeof bytes);
  bits.Accumulator |= bytes << bits.Count;
  bits.Next += (63 - bits.Count) / 8;
  bits.Count |= 56;  // plus 8 for each byte taken
}

// At least `width` bits in the accumulator, eight bytes taken at once where
// it holds fewer; false when they must be taken one byte at a time
// (TakeBytesOneByOne).
[[gnu::always_inline]] inline bool TopUpFast(CodeBits& bits, unsigned width) {
  if (bits.Count < width) {
    if (bits.SafeEnd - bits.Next < 8) [[unlikely]]
      return false;
    TakeEightBytes(bits);
  }
  return true;
}

// The next code from a topped-up accumulator: `width` bits, `mask` set.
[[gnu::always_inline]] inline size_t TakeCode(CodeBits& bits, unsigned width, size_t mask) {
  const size_t code = static_cast<size_t>(bits.Accumulator & mask);
  bits.Accumulator >>= width;
  bits.Count -= width;
  return code;
}

// The decoding loop's side: the accumulator, its count, the next byte and
// the safe end held in variables of their own while it runs, taken and left
// a field at a time (copied as records, fields written one by one are read
// back as vectors, each such load waiting for the stores).
using LoopBits = CodeBits;

[[gnu::always_inline]] inline LoopBits EnterBits(const CodeBits& bits) {
  LoopBits loop;
  loop.Accumulator = bits.Accumulator;
  loop.Count = bits.Count;
  loop.Next = bits.Next;
  loop.SafeEnd = bits.SafeEnd;
  return loop;
}

[[gnu::always_inline]] inline void LeaveBits(CodeBits& bits, const LoopBits& loop) {
  bits.Accumulator = loop.Accumulator;
  bits.Count = loop.Count;
  bits.Next = loop.Next;
}

// The next code, `width` bits, `mask` their low bits set; false when its
// bits must be taken one byte at a time (TakeBytesOneByOne).
[[gnu::always_inline]] inline bool NextCode(LoopBits& bits, unsigned width, size_t mask,
                                            size_t& code) {
  if (!TopUpFast(bits, width)) [[unlikely]]
    return false;
  code = TakeCode(bits, width, mask);
  return true;
}

// More bits for a code of `width`: false when the data end first.
bool FetchBits(CodeBits& bits, unsigned width) {
  TakeBytesOneByOne(bits, width);
  return bits.Count >= width;
}
#endif

// What the decoding loop carries from one code to the next, and where it
// leaves it when it stops.
template <class Chunk>
struct DecodingState {
  CodeBits Bits;
  StringParts<Chunk> Prev;  // the previous code's string
  size_t PrevCode = 0;
  size_t NextCode = 0;  // the next free code
  unsigned CodeWidth = 0;
  size_t CodeMask = 0;     // the low CodeWidth bits, set: the largest code of this width
  uint8_t* Out = nullptr;  // where the next string goes in the output area
};

// Why the decoding loop stopped: each of these is handled outside it, so
// that the loop makes no call. In WebAssembly every register is lost across
// a call, and V8 then stores every value the loop holds on each code, not
// only on the way to the call.
enum class LoopStop : uint8_t {
  kClearCode,
  kEndCode,
  kCodeAboveNext,  // a code beyond the entry being made: the data are damaged
  kFewBits,        // the next code needs bits the loop cannot take (FetchBits)
  kAreaFull,       // the output area has reached the hand-over size
};

// Codes, one after the other, until one of them needs what the loop does
// not do.
//
// Each code adds an entry, the previous string followed by the first index
// of the code's own, before its own string is read; so a code not yet in the
// table, the entry being made, needs no way of its own: that entry begins as
// the previous string does, and so does the code's string. The first index of
// that entry is set by the code before, as soon as it has its own: a code
// reads its first index from the table either way.
template <class Chunk>
[[gnu::always_inline]] inline LoopStop DecodeCodes(DecodingState<Chunk>& state, size_t clearCode) {
  // Held in registers while the loop runs, each in a variable of its own (gcc
  // keeps a record as large as the state in memory), and taken and left a
  // field at a time: copied as records, fields written one by one are read
  // back as vectors, each such load waiting for the stores.
  LoopBits bits = EnterBits(state.Bits);
  StringParts<Chunk> prev;
  prev.LastChunk = state.Prev.LastChunk;
  prev.Length = state.Prev.Length;
  prev.ChunkPrefix = state.Prev.ChunkPrefix;
  size_t prevCode = state.PrevCode;
  size_t nextCode = state.NextCode;
  unsigned codeWidth = state.CodeWidth;
  size_t codeMask = state.CodeMask;
  uint8_t* out = state.Out;
  uint8_t* const handOverAt = Lzw.OutputArea + kHandOverSize;
  LoopStop stop;
  auto decodeOneCode = [&]() __attribute__((always_inline)) {
    size_t code;
    if (!NextCode(bits, codeWidth, codeMask, code)) [[unlikely]] {
      stop = LoopStop::kFewBits;
      return false;
    }

    // The clear and end codes in one compare: the end code is the clear
    // code's next.
    if (code - clearCode < 2) [[unlikely]] {
      stop = code == clearCode ? LoopStop::kClearCode : LoopStop::kEndCode;
      return false;
    }
    if (code > nextCode) [[unlikely]] {
      stop = LoopStop::kCodeAboveNext;
      return false;
    }

    const uint8_t first = Lzw.FirstIndex[code];
    SetString<Chunk>(nextCode, Extended<Chunk>(prev, prevCode, first));
    ++nextCode;
    if (nextCode > codeMask) [[unlikely]] {
      if (codeWidth < kMaxCodeWidth) {
        ++codeWidth;
        codeMask = codeMask << 1 | 1;
      } else {
        // The table is full: codes go on at 12 bits and add nothing, their
        // entries going to the spare one, and each comes back here.
        nextCode = kTableSize;
      }
    }
    // The entry that the next code makes begins as this code's string.
    Lzw.FirstIndex[nextCode] = first;

    const StringParts<Chunk> string = PartsOf<Chunk>(code);
    WriteString<Chunk>(string, out);
    out += string.Length;
    prev = string;
    prevCode = code;
    if (out >= handOverAt) [[unlikely]] {
      stop = LoopStop::kAreaFull;
      return false;
    }
    return true;
  };
  // Eight codes a trip round the loop in WebAssembly: V8 checks the stack on
  // every loop's back edge, and moves the values it holds back into their
  // registers there.
  for (;;) {
    if (!decodeOneCode()) break;
#if defined(__wasm__)
    if (!decodeOneCode()) break;
    if (!decodeOneCode()) break;
    if (!decodeOneCode()) break;
    if (!decodeOneCode()) break;
    if (!decodeOneCode()) break;
    if (!decodeOneCode()) break;
    if (!decodeOneCode()) break;
#endif
  }
  LeaveBits(state.Bits, bits);
  state.Prev.LastChunk = prev.LastChunk;
  state.Prev.Length = prev.Length;
  state.Prev.ChunkPrefix = prev.ChunkPrefix;
  state.PrevCode = prevCode;
  state.NextCode = nextCode;
  state.CodeWidth = codeWidth;
  state.CodeMask = codeMask;
  state.Out = out;
  return stop;
}

// One loop: the image's codes read, checked and decoded in turn, the loop
// of each build (DecodeCodesOfBuild) stopping for the slow paths.
//
// The code after a clear code starts the strings anew: it must be a colour
// index, and there is no string before it to make an entry from. The table
// therefore starts one entry early, at the end code's own, which no code
// ever reads: that code takes the ordinary way, its entry goes there, and
// the next one is the first free code. A code at or above the first free
// code is then above the next code. A stream is decoded as if a clear code
// came before its first code.
template <class Chunk, LoopStop (*DecodeCodesOfBuild)(DecodingState<Chunk>&, size_t)>
[[gnu::always_inline]] inline void DecodeInOneLoop(uint16_t codeSize) {
  const uint16_t clearCode = static_cast<uint16_t>(1 << codeSize);
  const unsigned initialWidth = codeSize + 1u;
  SetRootStrings<Chunk>(clearCode);

  DecodingState<Chunk> state{};
  state.Out = Lzw.OutputArea;
#if !VEDIGRA_LZW_BIT_POSITION
  SetSafeEnd(state.Bits, 0);
#endif
  LoopStop stop = LoopStop::kClearCode;
  for (;;) {
    if (stop == LoopStop::kClearCode) {
      state.CodeWidth = initialWidth;
      state.CodeMask = (size_t{1} << initialWidth) - 1;
      state.NextCode = clearCode + 1u;
    } else if (stop == LoopStop::kFewBits) {
      if (!FetchBits(state.Bits, state.CodeWidth)) break;  // the data end first
    } else if (stop == LoopStop::kAreaFull) {
      Sink(Lzw.OutputArea, static_cast<uint16_t>(state.Out - Lzw.OutputArea));
      state.Out = Lzw.OutputArea;
    } else {
      GiveBackUnusedBytes(state.Bits);
      if (stop == LoopStop::kCodeAboveNext) SetLoadStatus(kLoadDamaged);
      break;
    }
    stop = DecodeCodesOfBuild(state, clearCode);
  }
  if (state.Out > Lzw.OutputArea)
    Sink(Lzw.OutputArea, static_cast<uint16_t>(state.Out - Lzw.OutputArea));
}

// DecodeImage's work, compiled into each of its builds.
template <class Chunk, LoopStop (*DecodeCodesOfBuild)(DecodingState<Chunk>&, size_t)>
[[gnu::always_inline]] inline void DecodeImageData() {
  uint16_t codeSize = ReadByte();
  if (GetLoadStatus() != kLoadOk) return;
  if (codeSize < kMinCodeSize || codeSize > kMaxCodeSize) {
    SetLoadStatus(kLoadDamaged);
    return;
  }
  DecodeInOneLoop<Chunk, DecodeCodesOfBuild>(codeSize);
}

// The builds, each a function of its own.
[[gnu::noinline]] LoopStop DecodeCodesBaseline(DecodingState<BaselineChunk>& state,
                                               size_t clearCode) {
  return DecodeCodes<BaselineChunk>(state, clearCode);
}
[[gnu::noinline]] void DecodeImageDataBaseline() {
  DecodeImageData<BaselineChunk, DecodeCodesBaseline>();
}
#if VEDIGRA_WIDE_BUILD
[[gnu::noinline]] VEDIGRA_WIDE_TARGET LoopStop DecodeCodesWide(DecodingState<WideChunk>& state,
                                                               size_t clearCode) {
  return DecodeCodes<WideChunk>(state, clearCode);
}
[[gnu::noinline]] VEDIGRA_WIDE_TARGET void DecodeImageDataWide() {
  DecodeImageData<WideChunk, DecodeCodesWide>();
}
#endif

#pragma GCC diagnostic pop

}  // namespace

void SetPixelSink(PixelSink sink) {
  Sink = sink;
  RootLevels = nullptr;
}

void SetGreyLevelSink(PixelSink sink, const uint8_t* greyLevels) {
  Sink = sink;
  RootLevels = greyLevels;
}

void DecodeImage() {
#if VEDIGRA_WIDE_BUILD
  if (processor::UseWideBuild()) {
    DecodeImageDataWide();
    return;
  }
#endif
  DecodeImageDataBaseline();
}
