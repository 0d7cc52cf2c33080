// The decoders as the bench calls them: the program's own from the bench PC,
// giflib, Wuffs and stb_image from the bytes in memory.

#include "decoders.h"

#include <algorithm>

#include "bench_pc.h"
#include "gif/gif.h"
#include "gif/input.h"
#include "gif/lzw.h"

#if VEDIGRA_BENCH_PEERS
#include <gif_lib.h>
#include <stb_image.h>

#include <cstdlib>
#include <cstring>
#endif
#if VEDIGRA_BENCH_WUFFS
#include <wuffs_peer.h>
#endif

namespace bench {
namespace {

bool AnswerYes(const Text<255>&, const Text<4>&, uint16_t, uint16_t, uint16_t) { return true; }

void DropPixels(const uint8_t*, uint16_t) {}

// The bench's dos::Open ignores the name, so this path only has to be passed along; ServeFile
// decides which bytes are read.
const Text<255> kBenchPath("C:\\BENCH.GIF");

#if VEDIGRA_BENCH_PEERS
struct MemoryReader {
  const CorpusFile* file;
  std::size_t position;
};

// Copies at most what is left: with 10 bytes left and 255 asked for, it gives 10, and the next
// call gives 0, which giflib takes as a failed read.
int ReadFromMemory(GifFileType* gif, GifByteType* bytes, int count) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  std::size_t left = reader->file->bytes.size() - reader->position;
  std::size_t taken = std::min(left, static_cast<std::size_t>(count));
  std::memcpy(bytes, reader->file->bytes.data() + reader->position, taken);
  reader->position += taken;
  return static_cast<int>(taken);
}
#endif

}  // namespace

int16_t LoadPathResult(const CorpusFile& file) {
  ServeFile(file.bytes.data(), file.bytes.size());
  return LoadGif(0, 0, true, true, AnswerYes, kBenchPath);
}

bool LoadPath(const CorpusFile& file) { return LoadPathResult(file) == kLoadOk; }

bool LzwAlone(const CorpusFile& file) {
  // Without this, a file with no images found would skip the loop and count as decoded.
  if (file.images.empty()) return false;
  ServeFile(file.bytes.data(), file.bytes.size());
  SetPixelSink(DropPixels);
  for (const ImageData& image : file.images) {
    OpenInput(kBenchPath);
    // The seek must follow the open, since dos::Open rewinds to 0. With no colour tables or
    // extensions, the first image's data starts at 13 + 10 = 23.
    SeekServedFile(image.dataOffset);
    DecodeImage();
    CloseInput();
    if (GetLoadStatus() != kLoadOk) return false;
  }
  return true;
}

#if VEDIGRA_BENCH_PEERS
bool Giflib(const CorpusFile& file) {
  MemoryReader reader{&file, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, ReadFromMemory, &error);
  if (!gif) return false;
  bool ok = DGifSlurp(gif) == GIF_OK;
  // Closing also frees the images DGifSlurp stored, so its result is taken first.
  DGifCloseFile(gif, &error);
  return ok;
}

bool StbImage(const CorpusFile& file) {
  int* delays = nullptr;
  int width, height, frames, channels;
  stbi_uc* pixels =
      stbi_load_gif_from_memory(file.bytes.data(), static_cast<int>(file.bytes.size()), &delays,
                                &width, &height, &frames, &channels, 0);
  // stb_image allocates the delays apart from the pixels, so each needs its own free; null is
  // harmless here.
  std::free(delays);
  if (!pixels) return false;
  stbi_image_free(pixels);
  return true;
}

#if VEDIGRA_BENCH_WUFFS
bool Wuffs(const CorpusFile& file) {
  uint64_t pixels = 0;
  const char* error = nullptr;
  // Only the sign of the result counts; the pixel count and error text are dropped.
  return wuffs_gif_decode(file.bytes.data(), file.bytes.size(), &pixels, &error) > 0;
}
#endif
#endif

}  // namespace bench
