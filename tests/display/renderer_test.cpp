// The halftone renderer, driven through its own interface: RenderBegin and
// the pixel sink it hands out, into the ImageBuffer in the PC's memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "display/display.h"
#include "display/render_state.h"
#include "frontend/scripted/scripted_pc.h"
#include "platform/machine/machine.h"
#include "platform/machine/memory_space.h"
#include "support/halftone_cell.h"

namespace {

using Pixels = std::vector<uint8_t>;

// Index i is grey level i for i up to 16.
struct Levels {
  // Maps a pixel value to one of the grey levels 0 to 16. Past 16 it starts over, 17 being level 0
  // again, so random bytes are usable pixels too.
  uint8_t table[256];
  Levels() {
    for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i % 17);
  }
};
// Lives as long as the program, so the table pointer given to RenderBegin stays good while the
// sink is in use.
const Levels kLevels;

class RendererTest : public ::testing::Test {
 protected:
  // The buffer has to exist before a test renders. If the allocation fails, the ASSERT keeps the
  // test body from running.
  void SetUp() override {
    ResetDisplay();
    ASSERT_EQ(AllocImageBuffer(), 0);
  }
  void TearDown() override { FreeImageBuffer(); }

  const uint8_t* Buffer() { return pc_.machine().memory().Far(ImageBufferSegment(), 0); }
  // A row is 100 bytes of eight pixels, 800 columns, whatever the width of the image.
  uint8_t At(int row, int byte) { return Buffer()[row * 100 + byte]; }
  // A copy, because the next render overwrites the buffer.
  std::vector<uint8_t> Copy() { return {Buffer(), Buffer() + kImageBufferBytes}; }

  // Renders the pixels, handed over in runs that end at the given points.
  void Render(RenderFlags flags, uint16_t width, uint16_t height, const Pixels& pixels,
              const std::vector<std::size_t>& cuts = {}) {
    // RenderBegin comes first, since the sink works on the image it sets up.
    RenderBegin(flags, width, height, kLevels.table);
    PixelSink sink = GetPixelSink();
    std::size_t at = 0;
    // The cuts are positions in the whole stream, not lengths: 3, 4 and 37 give runs of 3, 1 and
    // 33 pixels. What follows the last cut goes out in the loop below.
    for (std::size_t cut : cuts) {
      if (cut > at && cut < pixels.size())
        sink(pixels.data() + at, static_cast<uint16_t>(cut - at));
      at = std::max(at, std::min(cut, pixels.size()));
    }
    // A run's length is 16 bits wide, so long streams are handed over in pieces of 60000: 680000
    // pixels take twelve calls, the last with 20000.
    for (; at < pixels.size(); at += 60000)
      sink(pixels.data() + at,
           static_cast<uint16_t>(std::min<std::size_t>(60000, pixels.size() - at)));
  }

  frontend::ScriptedPc pc_;
};

struct ZoomCase {
  uint16_t width, height;
  RenderFlags flags;
  uint16_t zoomX, zoomY;
  friend void PrintTo(const ZoomCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " flags " << int(c.flags);
  }
};

// Adds the parameter to the fixture, so every zoom case gets a freshly allocated buffer.
class ZoomTest : public RendererTest, public ::testing::WithParamInterface<ZoomCase> {};

// Each direction is decided alone, and twice the size must stay below the limit, not reach it: 399
// gives 798 and is doubled, 400 gives 800 and is not.
TEST_P(ZoomTest, ImagesAreDoubledWhereTwiceTheirSizeStaysInsideTheBuffer) {
  const ZoomCase& c = GetParam();
  RenderBegin(c.flags, c.width, c.height, kLevels.table);
  EXPECT_EQ(GetRenderState().ZoomX, c.zoomX);
  EXPECT_EQ(GetRenderState().ZoomY, c.zoomY);
  // A white first row lights ZoomX x width columns of the first ZoomY rows.
  Pixels row(c.width, 16);
  GetPixelSink()(row.data(), c.width);
  int lit = c.zoomX * c.width;
  // Two rows are enough: with ZoomY 1 the second must stay dark, with ZoomY 2 it repeats the
  // first.
  for (int r = 0; r < 2; ++r) {
    for (int byte = 0; byte < 100; ++byte) {
      // Only whole bytes are lit: 399 doubled is 798 columns, 99 bytes with 6 columns dropped, and
      // the 1x1 image lights nothing.
      uint8_t expected = r < c.zoomY && byte < lit / 8 ? 0xFF : 0x00;
      ASSERT_EQ(At(r, byte), expected) << "row " << r << " byte " << byte;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Limits, ZoomTest,
                         ::testing::Values(ZoomCase{399, 299, 0, 2, 2}, ZoomCase{400, 300, 0, 1, 1},
                                           ZoomCase{399, 300, 0, 2, 1}, ZoomCase{400, 299, 0, 1, 2},
                                           ZoomCase{8, 8, kNoZoomX, 1, 2},
                                           ZoomCase{8, 8, kNoZoomY, 2, 1},
                                           ZoomCase{1, 1, kNoZoomX | kNoZoomY, 1, 1},
                                           ZoomCase{800, 600, 0, 1, 1}));

TEST_F(RendererTest, AUniformImageRepeatsItsLevelsPatternAtEveryZoom) {
  for (RenderFlags flags : {RenderFlags{0}, RenderFlags{kNoZoomX | kNoZoomY}}) {
    for (uint8_t level = 0; level <= 16; ++level) {
      Render(flags, 64, 12, Pixels(64 * 12, level));
      // 64 x 12 pixels are 8 bytes by 12 rows, or 16 by 24 when doubled. The loops go two further
      // each way to see zeros, and as the smaller size comes second, the larger picture before it
      // must have been wiped.
      int rows = flags ? 12 : 24, bytes = flags ? 8 : 16;
      for (int r = 0; r < 26; ++r)
        for (int byte = 0; byte < 18; ++byte)
          ASSERT_EQ(At(r, byte), r < rows && byte < bytes ? kHalftoneCell[level][r % 4] : 0)
              << "level " << int(level) << " flags " << int(flags) << " row " << r << " byte "
              << byte;
    }
  }
}

TEST_F(RendererTest, TheIncompleteLastByteOfARowIsDropped) {
  // 20 wide, not doubled: two bytes a row; pixels 16 to 19 do not spill into
  // the next row, whose first pixels are dark.
  Pixels pixels(40, 16);
  // These are the first eight pixels of the second row; the next eight stay white and fill its
  // byte 1.
  std::fill(pixels.begin() + 20, pixels.begin() + 28, 0);
  Render(kNoZoomX | kNoZoomY, 20, 2, pixels);
  EXPECT_EQ(At(0, 0), 0xFF);
  EXPECT_EQ(At(0, 1), 0xFF);
  EXPECT_EQ(At(0, 2), 0x00);
  EXPECT_EQ(At(1, 0), 0x00);
  EXPECT_EQ(At(1, 1), 0xFF);
  EXPECT_EQ(At(1, 2), 0x00);
  // 10 wide, doubled: pixels 0 to 7 fill two bytes, 8 and 9 are dropped.
  Render(kNoZoomY, 10, 2, Pixels(20, 16));
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(At(r, 0), 0xFF);
    EXPECT_EQ(At(r, 1), 0xFF);
    EXPECT_EQ(At(r, 2), 0x00);
  }
}

TEST_F(RendererTest, RunsSplitAnywhereGiveTheSameBuffer) {
  // Neither 37 nor the doubled 74 is a multiple of 8, so runs end inside bytes and rows leave a
  // remainder.
  const uint16_t width = 37, height = 23;
  Pixels pixels(width * height);
  // A fixed seed gives the same pixels on every run. The byte is taken from bits 16 to 23, as the
  // low bits of such a generator repeat quickly.
  uint32_t seed = 5;
  for (uint8_t& p : pixels) {
    seed = seed * 1103515245u + 12345u;
    p = static_cast<uint8_t>(seed >> 16);
  }
  std::vector<std::size_t> everyPixel;
  for (std::size_t i = 1; i < pixels.size(); ++i) everyPixel.push_back(i);
  // The cuts lie inside a byte, on a row's end at 37 and just beside it, one pixel into the sixth
  // row at 186, and finally after every pixel.
  const std::vector<std::vector<std::size_t>> splits = {
      {3, 4, 37, 74, 75, 100, 500}, {36, 37, 38}, {width * 5 + 1}, everyPixel};
  for (RenderFlags flags :
       {RenderFlags{0}, kInterlaced, kNoZoomX, static_cast<RenderFlags>(kNoZoomY | kInterlaced)}) {
    Render(flags, width, height, pixels);
    std::vector<uint8_t> whole = Copy();
    for (const auto& cuts : splits) {
      Render(static_cast<RenderFlags>(flags), width, height, pixels, cuts);
      // Comparing inside EXPECT_TRUE keeps the 60000 bytes out of the failure message.
      EXPECT_TRUE(Copy() == whole) << "flags " << flags << " cuts " << cuts.size();
    }
  }
}

// Where the k-th row of the stream lands: only that row is white.
std::vector<int> RowOrder(RendererTest& test, uint16_t height,
                          const std::function<void(uint16_t, const Pixels&)>& render,
                          const std::function<uint8_t(int)>& rowByte) {
  // Entry k is the buffer row lit by row k of the stream, found by rendering the image once for
  // each k. The images are 8 pixels wide, so a row is a single byte.
  std::vector<int> order;
  for (int k = 0; k < height; ++k) {
    Pixels pixels(8u * height, 0);
    std::fill(pixels.begin() + 8 * k, pixels.begin() + 8 * (k + 1), 16);
    render(height, pixels);
    // Stays -1 if the white row appears nowhere, which no expected order contains.
    int landed = -1;
    for (int row = 0; row < height; ++row)
      if (rowByte(row) != 0) landed = row;
    order.push_back(landed);
  }
  (void)test;
  return order;
}

TEST_F(RendererTest, InterlacedRowsLandInTheFourPassOrder) {
  auto render = [this](uint16_t height, const Pixels& pixels) {
    Render(kInterlaced | kNoZoomX | kNoZoomY, 8, height, pixels);
  };
  auto rowByte = [this](int row) { return At(row, 0); };
  // The passes take every 8th row from 0, every 8th from 4, every 4th from 2 and every 2nd from 1:
  // 0 8, 4, 2 6, 1 3 5 7 9.
  EXPECT_EQ(RowOrder(*this, 10, render, rowByte), (std::vector<int>{0, 8, 4, 2, 6, 1, 3, 5, 7, 9}));
  // With three rows the pass that starts at 4 is empty and must be skipped, or the third row of
  // the stream would be lost.
  EXPECT_EQ(RowOrder(*this, 3, render, rowByte), (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(RowOrder(*this, 1, render, rowByte), (std::vector<int>{0}));
  // Doubled, row y fills buffer rows 2y and 2y + 1.
  auto doubled = [this](uint16_t height, const Pixels& pixels) {
    Render(kInterlaced | kNoZoomX, 8, height, pixels);
  };
  auto upper = [this](int row) {
    // The AND is nonzero only if both buffer rows are lit, so a row drawn once instead of twice
    // counts as missing.
    return static_cast<uint8_t>(At(2 * row, 0) & At(2 * row + 1, 0));
  };
  EXPECT_EQ(RowOrder(*this, 10, doubled, upper), (std::vector<int>{0, 8, 4, 2, 6, 1, 3, 5, 7, 9}));
}

// Pixels after the image's last row, or of an image with no rows or no
// columns, change nothing, inside the buffer or beyond its 60000 bytes.
TEST_F(RendererTest, PixelsBeyondTheImageAreDropped) {
  uint8_t* block = pc_.machine().memory().Far(ImageBufferSegment(), 0);
  const uint32_t blockBytes = kImageBufferParagraphs * 16u;
  struct Case {
    uint16_t width, height;
    RenderFlags flags;
  };
  const Case cases[] = {{800, 600, 0},     {800, 600, kInterlaced},
                        {399, 299, 0},     {399, 299, kInterlaced},
                        {10, 3, kNoZoomY}, {0, 600, 0},
                        {800, 0, 0},       {0, 0, kInterlaced}};
  for (const Case& c : cases) {
    // Filled 256 bytes past the block with a value that is neither dark nor white, so both a
    // missing clear and a write beyond the buffer are visible.
    std::fill(block, block + blockBytes + 256, 0x5A);
    CountImageBufferLit();
    uint32_t inside = uint32_t{c.width} * c.height;
    Render(c.flags, c.width, c.height, Pixels(inside + 200000, 16));
    const RenderState& state = GetRenderState();
    int rows = state.ZoomY * c.height, columns = state.ZoomX * c.width;
    bool clearOutside = true;
    // Bytes right of the last whole byte or below the last row must be zero. For an image without
    // rows or columns that is the entire buffer.
    for (int row = 0; row < 600; ++row)
      for (int byte = 0; byte < 100; ++byte)
        if (row >= rows || byte >= columns / 8) clearOutside = clearOutside && At(row, byte) == 0;
    EXPECT_TRUE(clearOutside) << c.width << "x" << c.height;
    bool untouchedBeyond = true;
    // Covers the 16 bytes of the block after the buffer's 60000 and the 256 that follow the block.
    for (uint32_t i = kImageBufferBytes; i < blockBytes + 256; ++i)
      untouchedBeyond = untouchedBeyond && block[i] == 0x5A;
    EXPECT_TRUE(untouchedBeyond) << c.width << "x" << c.height;
    // An image with no rows or columns has no last byte, and the index below would fall before the
    // buffer.
    if (rows && columns) {
      // The surplus must not cost the image its end: the last whole byte of its last row still has
      // the white pattern.
      EXPECT_EQ(At(rows - 1, columns / 8 - 1), kHalftoneCell[16][(rows - 1) % 4]);
    }
  }
}

}  // namespace
