#pragma once

// The bench's corpus: every GIF file under the given folders, read into
// memory, with where each of its images' data begin.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct ImageData {
  std::size_t dataOffset;  // the LZW minimum code size byte
  uint16_t width;
  uint16_t height;
};

struct CorpusFile {
  std::string folder;  // the corpus folder it was found under
  std::string path;
  std::vector<uint8_t> bytes;
  std::vector<ImageData> images;  // empty when the block structure could not be followed
  uint64_t pixels = 0;            // of all its images
  // The largest image's size: what the file shows.
  uint16_t width = 0;
  uint16_t height = 0;
};

// The *.gif files (any case) under the folders, each folder's in path order.
// A folder that does not exist adds nothing.
std::vector<CorpusFile> LoadCorpus(const std::vector<std::string>& folders);

}  // namespace bench
