// The program's halftone renderer against the textbook one: the same pixels,
// handed over in the same runs, must give the same 60000 buffer bytes, at
// every zoom and interlace setting, for sizes at and around every limit, with
// too few pixels and too many.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/render_state.h"
#include "frontend/scripted/scripted_pc.h"
#include "platform/dos.h"
#include "platform/machine/machine.h"
#include "platform/machine/memory_space.h"
#include "textbook.h"

namespace {

using Pixels = std::vector<uint8_t>;

struct Random {
  uint32_t state;
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  uint32_t Below(uint32_t n) { return Next() % n; }
};

struct Size {
  uint16_t width, height;
};

constexpr Size kSizes[] = {
    {0, 0},   {0, 5},    {5, 0},   {1, 1},   {3, 7},     {7, 3},     {8, 8},
    {9, 4},   {15, 2},   {16, 16}, {17, 9},  {20, 10},   {31, 33},   {100, 50},
    {398, 5}, {399, 4},  {400, 3}, {401, 2}, {3, 298},   {2, 299},   {5, 300},
    {4, 301}, {13, 600}, {800, 1}, {799, 3}, {399, 299}, {400, 300}, {800, 600},
};

class RendererAgainstTextbookTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(AllocImageBuffer(), 0); }
  void TearDown() override { FreeImageBuffer(); }

  // Both renderers, the same pixels cut into the same runs.
  void ExpectSameBuffer(RenderFlags flags, Size size, const uint8_t* levels, const Pixels& pixels,
                        const std::vector<uint16_t>& runs, const std::string& what) {
    RenderBegin(flags, size.width, size.height, levels);
    PixelSink program = GetPixelSink();
    textbook::RenderBegin(flags, size.width, size.height, levels, textbook_);
    PixelSink textbook = textbook::GetPixelSink();
    std::size_t at = 0;
    for (uint16_t run : runs) {
      program(pixels.data() + at, run);
      textbook(pixels.data() + at, run);
      at += run;
    }
    const uint8_t* buffer = pc_.machine().memory().Far(ImageBufferSegment(), 0);
    ASSERT_EQ(std::memcmp(buffer, textbook_, kImageBufferBytes), 0)
        << what << ": " << size.width << "x" << size.height << ", flags " << int(flags) << ", "
        << pixels.size() << " pixels in " << runs.size() << " runs";
  }

  frontend::ScriptedPc pc_;
  uint8_t textbook_[kImageBufferBytes];
};

// Runs as the decoder hands them over, of 24576 to 28671 pixels, the last
// one shorter.
std::vector<uint16_t> HandOvers(std::size_t pixels, Random& random) {
  std::vector<uint16_t> runs;
  while (pixels > 0) {
    std::size_t run = std::min<std::size_t>(pixels, 24576 + random.Below(4096));
    runs.push_back(static_cast<uint16_t>(run));
    pixels -= run;
  }
  return runs;
}

// Runs of 1 to `longest` pixels.
std::vector<uint16_t> ShortRuns(std::size_t pixels, uint32_t longest, Random& random) {
  std::vector<uint16_t> runs;
  while (pixels > 0) {
    std::size_t run = std::min<std::size_t>(pixels, 1 + random.Below(longest));
    runs.push_back(static_cast<uint16_t>(run));
    pixels -= run;
  }
  return runs;
}

TEST_F(RendererAgainstTextbookTest, EverySizeZoomAndInterlaceRendersAlike) {
  Random random{3};
  uint8_t levels[256];
  for (uint8_t& level : levels) level = static_cast<uint8_t>(random.Below(17));
  for (Size size : kSizes) {
    std::size_t area = std::size_t{size.width} * size.height;
    for (RenderFlags flags = 0; flags < 8; ++flags) {
      // Exactly the image, a cut stream, and pixels beyond the image.
      for (std::size_t count : {area, area / 2 + 1, area + 1 + random.Below(3000)}) {
        Pixels pixels(count);
        for (uint8_t& pixel : pixels) pixel = static_cast<uint8_t>(random.Next());
        ExpectSameBuffer(flags, size, levels, pixels, HandOvers(count, random), "hand-overs");
        ExpectSameBuffer(flags, size, levels, pixels, ShortRuns(count, 20, random), "short runs");
        if (count < 5000)
          ExpectSameBuffer(flags, size, levels, pixels, ShortRuns(count, 1, random),
                           "single pixels");
      }
    }
  }
}

TEST_F(RendererAgainstTextbookTest, EveryGreyLevelAtEveryCellPositionRendersAlike) {
  Random random{9};
  uint8_t levels[256];
  for (int i = 0; i < 256; ++i) levels[i] = static_cast<uint8_t>(i % 17);
  for (Size size : {Size{800, 600}, Size{399, 299}, Size{123, 77}}) {
    for (RenderFlags flags : {RenderFlags{0}, kNoZoomX, kNoZoomY, RenderFlags{kInterlaced}}) {
      Pixels pixels(std::size_t{size.width} * size.height);
      for (uint8_t& pixel : pixels) pixel = static_cast<uint8_t>(random.Below(17));
      ExpectSameBuffer(flags, size, levels, pixels, HandOvers(pixels.size(), random), "all levels");
    }
  }
}

// The renderer darkens only the rows that an earlier image may have lit.
// Images one after another in one block, large then small, doubled or not,
// interlaced, cut short, with the block given back and obtained again, or
// obtained at another place where an earlier owner left its bytes, must each
// leave the buffer as a clear of all of it would.
TEST_F(RendererAgainstTextbookTest, ImagesOneAfterAnotherRenderAsAfterAWholeClear) {
  enum class Before { kNothing, kFreedAndObtained, kObtainedElsewhere, kObtainedBack };
  struct Step {
    Size size;
    RenderFlags flags;
    int percent;  // of the image's pixels handed over
    Before before;
  };
  const Step steps[] = {
      {{800, 600}, 0, 100, Before::kNothing},
      {{10, 10}, 0, 100, Before::kNothing},
      {{399, 299}, kInterlaced, 100, Before::kNothing},
      {{16, 16}, kNoZoomY, 100, Before::kNothing},
      {{800, 600}, kInterlaced, 30, Before::kNothing},
      {{5, 3}, 0, 100, Before::kFreedAndObtained},
      {{400, 300}, kNoZoomX, 100, Before::kFreedAndObtained},
      {{0, 0}, 0, 100, Before::kNothing},
      {{800, 600}, 0, 50, Before::kNothing},
      {{20, 10}, 0, 100, Before::kNothing},
      {{8, 8}, 0, 100, Before::kObtainedElsewhere},
      {{299, 199}, kInterlaced, 60, Before::kNothing},
      {{0, 300}, 0, 100, Before::kObtainedBack},
      {{31, 33}, kNoZoomX | kNoZoomY, 100, Before::kFreedAndObtained},
      {{1, 1}, 0, 0, Before::kNothing},
  };
  Random random{11};
  uint8_t levels[256];
  for (uint8_t& level : levels)
    level = static_cast<uint8_t>(8 + random.Below(9));  // lit bits everywhere
  uint16_t other = 0;  // a block that pushes the ImageBuffer elsewhere
  for (const Step& step : steps) {
    if (step.before != Before::kNothing) FreeImageBuffer();
    if (step.before == Before::kObtainedElsewhere) {
      ASSERT_EQ(dos::AllocateMemory(1, other), dos::kOk);
      uint8_t* after = pc_.machine().memory().Far(static_cast<uint16_t>(other + 1), 0);
      std::fill(after, after + kImageBufferBytes, 0x5A);
    }
    if (step.before == Before::kObtainedBack) {
      std::fill_n(pc_.machine().memory().Far(other, 0), 16, 0xA5);
      ASSERT_EQ(dos::FreeMemory(other), dos::kOk);
    }
    if (step.before != Before::kNothing) {
      ASSERT_EQ(AllocImageBuffer(), 0);
    }
    std::size_t area = std::size_t{step.size.width} * step.size.height;
    Pixels pixels(area * static_cast<std::size_t>(step.percent) / 100);
    for (uint8_t& pixel : pixels) pixel = static_cast<uint8_t>(random.Next());
    ExpectSameBuffer(step.flags, step.size, levels, pixels, HandOvers(pixels.size(), random),
                     "in turn");
  }
}

}  // namespace
