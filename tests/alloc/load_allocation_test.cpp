// Loading a GIF takes nothing from the heap: from the user's yes at the image
// prompt to the end of the load (decoding, halftoning, the view, the blocks
// after the image, the file's close and the ImageBuffer's release) the
// program allocates nothing, for every sample and every fixture.
//
// The window opens at the yes because the host's DOS finds the file through
// its directory's 8.3 names, with strings of its own; and the frontend's
// own work (it answers the view with Esc at once) is not counted, as the
// scripted frontend's recording of frames would be.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "counted_allocator.h"
#include "gif/gif.h"
#include "platform/frontend.h"
#include "platform/keystrokes.h"
#include "platform/machine/host_drives.h"
#include "platform/machine/machine.h"

namespace {

namespace fs = std::filesystem;

// Answers every wait of the view with Esc, outside the count.
class EscAtOnce : public pc::Frontend {
 public:
  int waits = 0;
  void AwaitKey(pc::Machine& machine) override { Answer(machine); }
  void PollKey(pc::Machine& machine) override { Answer(machine); }
  void Delay(pc::Machine&, uint16_t) override {}
  void ToneOn(pc::Machine&, uint32_t) override {}
  void ToneOff(pc::Machine&) override {}

 private:
  void Answer(pc::Machine& machine) {
    bool counting = counted_allocator::Counting();
    counted_allocator::StopCounting();
    ++waits;
    if (!machine.KeyWaiting()) machine.TypeKey(keystroke::kEsc);
    if (counting) counted_allocator::StartCounting();
  }
};

bool YesAndCount(const Text<255>&, const Text<4>&, uint16_t, uint16_t, uint16_t) {
  counted_allocator::StartCounting();
  return true;
}

std::vector<fs::path> GifsIn(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    std::string extension = entry.path().extension().string();
    if (extension == ".gif" || extension == ".GIF") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Keeps the compiler from leaving out an allocation whose block is unused.
void Keep(void* block) { asm volatile("" : : "r"(block) : "memory"); }

TEST(LoadAllocationTest, TheCounterSeesTheHeap) {
  counted_allocator::ResetCount();
  counted_allocator::StartCounting();
  std::vector<int> numbers(100);
  Keep(numbers.data());
  void* block = std::malloc(10);
  Keep(block);
  counted_allocator::StopCounting();
  std::free(block);
  EXPECT_EQ(counted_allocator::Allocations(), 2u);
}

TEST(LoadAllocationTest, EverySampleAndFixtureLoadsWithoutAllocating) {
  const fs::path source = VEDIGRA_SOURCE_DIR;
  EscAtOnce frontend;
  pc::MachineSetup setup;
  setup.frontend = &frontend;
  setup.drives = {{'D', (source / "samples").string()},
                  {'E', (source / "tests/fixtures").string()}};
  pc::Machine machine(std::move(setup));
  pc::MachineScope scope(machine);

  std::vector<fs::path> files = GifsIn(source / "samples");
  std::vector<fs::path> fixtures = GifsIn(source / "tests/fixtures");
  files.insert(files.end(), fixtures.begin(), fixtures.end());
  ASSERT_GE(files.size(), 10u);

  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    std::optional<std::string> dosPath = machine.drives().DosPathOf(file.string());
    ASSERT_TRUE(dosPath.has_value());
    Text<255> path(*dosPath);
    int waitsBefore = frontend.waits;
    counted_allocator::ResetCount();
    LoadGif(0, 0, true, true, YesAndCount, path);
    counted_allocator::StopCounting();
    EXPECT_GT(frontend.waits, waitsBefore) << "an image was shown";
    EXPECT_EQ(counted_allocator::Allocations(), 0u);
  }
}

}  // namespace
