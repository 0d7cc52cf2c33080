// Finding and reading the corpus, and a walk over each file's blocks that
// finds its images without the program's parser, so that the LZW decoder can
// be timed alone.

#include "corpus.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace bench {
namespace {

constexpr uint8_t kImageSeparator = 0x2C;
constexpr uint8_t kExtensionIntroducer = 0x21;
constexpr uint8_t kTrailer = 0x3B;
constexpr std::size_t kHeaderSize = 13;      // signature, version, logical screen descriptor
constexpr std::size_t kDescriptorSize = 10;  // separator included
constexpr uint8_t kTablePresent = 0x80;

std::size_t ColourTableSize(uint8_t packed) {
  return packed & kTablePresent ? 3u << ((packed & 7) + 1) : 0;
}

uint16_t WordAt(const std::vector<uint8_t>& bytes, std::size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// The offset just after a chain of sub-blocks, or 0 when the file ends first.
std::size_t SkipSubBlocks(const std::vector<uint8_t>& bytes, std::size_t at) {
  while (at < bytes.size()) {
    uint8_t size = bytes[at];
    at += 1 + size;
    if (size == 0) return at;
  }
  return 0;
}

// Walks the blocks as LoadGif does, any other byte between blocks passed over.
void FindImages(CorpusFile& file) {
  const std::vector<uint8_t>& bytes = file.bytes;
  if (bytes.size() < kHeaderSize) return;
  std::size_t at = kHeaderSize + ColourTableSize(bytes[10]);
  std::vector<ImageData> images;
  while (at < bytes.size()) {
    uint8_t separator = bytes[at];
    if (separator == kTrailer) {
      file.images = std::move(images);
      return;
    }
    if (separator == kImageSeparator) {
      if (at + kDescriptorSize > bytes.size()) return;
      ImageData image{at + kDescriptorSize + ColourTableSize(bytes[at + 9]), WordAt(bytes, at + 5),
                      WordAt(bytes, at + 7)};
      images.push_back(image);
      at = image.dataOffset + 1 < bytes.size() ? SkipSubBlocks(bytes, image.dataOffset + 1) : 0;
    } else if (separator == kExtensionIntroducer) {
      at = SkipSubBlocks(bytes, at + 2);
    } else {
      ++at;
    }
    if (at == 0) return;
  }
}

bool IsGifName(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".gif";
}

}  // namespace

std::vector<CorpusFile> LoadCorpus(const std::vector<std::string>& folders) {
  std::vector<CorpusFile> corpus;
  for (const std::string& folder : folders) {
    std::vector<std::string> paths;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(
             folder, std::filesystem::directory_options::skip_permission_denied, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (error) break;
      if (it->is_regular_file(error) && IsGifName(it->path())) paths.push_back(it->path().string());
    }
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths) {
      std::ifstream in(path, std::ios::binary);
      CorpusFile file;
      file.folder = folder;
      file.path = path;
      file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      FindImages(file);
      for (const ImageData& image : file.images) {
        file.pixels += uint64_t{image.width} * image.height;
        file.width = std::max(file.width, image.width);
        file.height = std::max(file.height, image.height);
      }
      corpus.push_back(std::move(file));
    }
  }
  return corpus;
}

}  // namespace bench
