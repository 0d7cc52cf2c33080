// The whole of a load takes nothing from the heap: from LoadGif's call to its
// return (the header and colour tables, the prompt, the ImageBuffer's request,
// decoding and halftoning, the blocks after the image, the file's close and
// the buffer's release), for every sample and every fixture.
//
// Here the load path runs on the bench PC, whose DOS serves the file from
// memory: the host DOS finds a file through its directory's 8.3 names, with
// strings of its own, which would be counted against the program. The view
// on the real PC is counted by load_allocation_test.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "bench_pc.h"
#include "counted_allocator.h"
#include "gif/gif.h"

namespace {

namespace fs = std::filesystem;

int prompts = 0;

bool Yes(const Text<255>&, const Text<4>&, uint16_t, uint16_t, uint16_t) {
  ++prompts;
  return true;
}

std::vector<uint8_t> BytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WholeLoadAllocationTest, EverySampleAndFixtureLoadsWithoutAllocating) {
  const fs::path source = VEDIGRA_SOURCE_DIR;
  std::vector<fs::path> files;
  for (const char* folder : {"samples", "tests/fixtures"})
    for (const fs::directory_entry& entry : fs::directory_iterator(source / folder))
      if (entry.path().extension() == ".gif" || entry.path().extension() == ".GIF")
        files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 10u);

  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    std::vector<uint8_t> bytes = BytesOf(file);
    bench::ServeFile(bytes.data(), bytes.size());
    int promptsBefore = prompts;
    counted_allocator::ResetCount();
    counted_allocator::StartCounting();
    LoadGif(0, 0, true, true, Yes, "C:\\SERVED.GIF");
    counted_allocator::StopCounting();
    EXPECT_GT(prompts, promptsBefore) << "an image was met";
    EXPECT_EQ(counted_allocator::Allocations(), 0u);
  }
}

}  // namespace
