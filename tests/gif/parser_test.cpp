// LoadGif: the block structure, the grey map, the prompt, the limits, and
// the files and memory of a load, on a scripted PC.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "gif/gif.h"
#include "gifenc/gifenc.h"
#include "platform/keystrokes.h"
#include "platform/machine/dos_kernel.h"
#include "shell/shell.h"
#include "support/gif_pc.h"
#include "support/halftone_cell.h"

namespace {

using gifenc::Bytes;
using gifenc::ColourTable;
using gifenc::GifWriter;
using gifenc::Image;
using testing_support::GifPc;
using testing_support::HookCalls;

// An image of one colour index throughout. The cast widens the product before it is taken, since
// two uint16_t values multiply as int and can pass its range. A width or height of 0 leaves pixels
// empty.
Image Filled(uint16_t width, uint16_t height, uint8_t index = 0) {
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * height, index);
  return image;
}

// Index 0 comes out as level 0, index 1 as level 5 and index 3 as level 16, so a page tells which
// entry was used. Four entries give a minimum code size of 2, which the tests that write codes by
// hand count on.
const ColourTable kFourGreys = {{0, 0, 0}, {85, 85, 85}, {170, 170, 170}, {255, 255, 255}};

// The logical screen takes the size of the image, so one Image sets both. The signature goes to
// the writer unchecked, which lets VersionTest build files that must be refused.
Bytes OneImage(std::string_view signature = "GIF89a", Image image = Filled(8, 8)) {
  GifWriter gif;
  gif.Header(signature).Screen(image.width, image.height, kFourGreys);
  return gif.WriteImage(image).Trailer().bytes();
}

// An image 8 pixels wide, four rows for each index in turn, so that the
// page shows each index's grey level as four pattern rows in its first byte.
Image Bands(const Bytes& indices) {
  Image image;
  image.width = 8;
  // Four rows to an index, and 8 pixels by 4 rows is the 32 pixels inserted for each below. The
  // two figures must change together, and BandLevels reads back with the same 4.
  image.height = static_cast<uint16_t>(4 * indices.size());
  for (uint8_t index : indices) image.pixels.insert(image.pixels.end(), 32, index);
  return image;
}

// The grey level of each band, read back from the page: -1 where the rows
// match no level.
std::vector<int> BandLevels(const pc::GraphicsPicture& page, std::size_t bands) {
  // Works on bands that Bands() made and that were shown undoubled: 8 pixels to a row fill exactly
  // the first byte of it.
  std::vector<int> levels;
  for (std::size_t band = 0; band < bands; ++band) {
    // Stays -1 unless one pattern fits all four rows, so a half-drawn or shifted band fails the
    // comparison instead of passing as a nearby level.
    int found = -1;
    for (int level = 0; level <= 16; ++level) {
      bool match = true;
      // Band 1, r 2 is page row 6, read at 6 * kMaxBytesPerRow. The stride is that of the picture
      // buffer, whatever the width of the image.
      for (std::size_t r = 0; r < 4; ++r)
        match = match && page.bits[(band * 4 + r) * pc::GraphicsPicture::kMaxBytesPerRow] ==
                             kHalftoneCell[level][r];
      if (match) found = level;
    }
    levels.push_back(found);
  }
  return levels;
}

// A load without doubling, so that the page shows the image pixel for pixel.
LoadResult LoadFlat(GifPc& gif, const Text<255>& path, int views = 1, int16_t brightness = 0,
                    int16_t contrast = 0) {
  return gif.Load(path, views, brightness, contrast, false, false);
}

// One signature and what must come of it. The version also picks the branch of the test: with
// nullptr the load has to end before the hook and before a view.
struct VersionCase {
  const char* signature;
  LoadResult result;
  const char* version;  // as InfoHook is told; nullptr: not asked
  friend void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.signature; }
};

class VersionTest : public ::testing::TestWithParam<VersionCase> {};

// The six characters split into GIF, which has to match, and three of version, which are passed on
// as read: GIF89a is reported as 89a.
TEST_P(VersionTest, TheSignatureMustBeGifAndAnyVersionGoesToTheHook) {
  const VersionCase& c = GetParam();
  GifPc gif;
  EXPECT_EQ(gif.Load(gif.Put("A.GIF", OneImage(c.signature))), c.result);
  if (c.version) {
    // ASSERT and not EXPECT, since the lines below index the first call and would read past an
    // empty record.
    ASSERT_EQ(HookCalls().size(), 1u);
    EXPECT_EQ(HookCalls()[0].version, c.version);
    EXPECT_EQ(HookCalls()[0].name, "D:\\A.GIF");
    EXPECT_EQ(gif.ViewsRun(), 1);
  } else {
    EXPECT_TRUE(HookCalls().empty());
    EXPECT_EQ(gif.ViewsRun(), 0);
  }
}

// GIFxyz shows that the version is not compared with the known ones, and gif89a that the match is
// case-sensitive.
INSTANTIATE_TEST_SUITE_P(Signatures, VersionTest,
                         ::testing::Values(VersionCase{"GIF87a", kLoadOk, "87a"},
                                           VersionCase{"GIF89a", kLoadOk, "89a"},
                                           VersionCase{"GIFxyz", kLoadOk, "xyz"},
                                           VersionCase{"gif89a", kLoadNotGif, nullptr},
                                           VersionCase{"GI", kLoadNotGif, nullptr}));

TEST(ParserTest, ANonZeroAspectByteIsDamageBeforeAnyTable) {
  GifPc gif;
  GifWriter writer;
  // The last argument is the aspect byte. In GIF89a, 49 means (49 + 15) / 64 = 1, square pixels,
  // and even that is refused: the load accepts no value but 0. The image that follows is sound, so
  // nothing else can cause the result.
  writer.Header().Screen(8, 8, kFourGreys, 49);
  writer.WriteImage(Filled(8, 8)).Trailer();
  EXPECT_EQ(gif.Load(gif.Put("A.GIF", writer.bytes())), kLoadDamaged);
  EXPECT_TRUE(HookCalls().empty());
}

struct SizeCase {
  uint16_t width, height;
  LoadResult result;
  friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }
};

class SizeLimitTest : public ::testing::TestWithParam<SizeCase> {};

// A picture over the limit still calls the hook once, with its true size, and is refused
// afterwards. Testing the limit first would leave the record empty and fail the ASSERT.
TEST_P(SizeLimitTest, TheHookIsAskedBeforeTheLimitIsTested) {
  const SizeCase& c = GetParam();
  GifPc gif;
  EXPECT_EQ(gif.Load(gif.Put("A.GIF", OneImage("GIF89a", Filled(c.width, c.height)))), c.result);
  ASSERT_EQ(HookCalls().size(), 1u);
  EXPECT_EQ(HookCalls()[0].width, c.width);
  EXPECT_EQ(HookCalls()[0].height, c.height);
  EXPECT_EQ(gif.ViewsRun(), c.result == 0 ? 1 : 0);
}

// 800x600 is the largest size that loads, and one more in either direction is too large. 0x8000 is
// -32768 as a signed 16-bit number, so a signed comparison with the limit would let those two
// cases through.
INSTANTIATE_TEST_SUITE_P(Sizes, SizeLimitTest,
                         ::testing::Values(SizeCase{800, 600, kLoadOk},
                                           SizeCase{801, 600, kLoadTooLarge},
                                           SizeCase{800, 601, kLoadTooLarge},
                                           SizeCase{0x8000, 1, kLoadTooLarge},
                                           SizeCase{1, 0x8000, kLoadTooLarge}));

TEST(ParserTest, DecliningAtTheHookDecodesNothingAndClosesTheFile) {
  GifPc gif;
  // The refusal comes from the recording hook, so the call is still counted; what must be missing
  // is the view and its page. The file is open by then, and this way out has to close it too.
  testing_support::SetHookAnswer(false);
  EXPECT_EQ(gif.Load(gif.Put("A.GIF", OneImage())), kLoadDeclined);
  EXPECT_EQ(HookCalls().size(), 1u);
  EXPECT_EQ(gif.ViewsRun(), 0);
  EXPECT_TRUE(gif.GraphicsPages().empty());
  EXPECT_EQ(gif.machine().dos().OpenFileCount(), 0);
}

TEST(ParserTest, EscAtTheShellsPromptDeclinesTheImage) {
  GifPc gif;
  // The key is queued before the load, since LoadGif does not return until the prompt is answered.
  // The call goes to LoadGif itself so that the shell's ConfirmImage is the hook in place of the
  // recording one.
  gif.frontend().Type(keystroke::kEsc);
  EXPECT_EQ(LoadGif(0, 0, true, true, ConfirmImage, gif.Put("A.GIF", OneImage())), kLoadDeclined);
  EXPECT_TRUE(gif.GraphicsPages().empty());
  EXPECT_EQ(gif.machine().dos().OpenFileCount(), 0);
}

// Pixels of an image with no columns or no rows have nowhere to go: the view
// shows a dark page, and the load goes on.
TEST(ParserTest, AnImageOfWidthOrHeightZeroShowsADarkPage) {
  for (auto [width, height] : {std::pair{0, 8}, std::pair{8, 0}, std::pair{0, 0}}) {
    GifPc gif;
    GifWriter writer;
    writer.Header().Screen(8, 8, kFourGreys);
    Image image = Filled(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    // The image data is written by hand: the Image has no pixels, yet the file must carry codes
    // for 64 of them, all index 3. A decoder that stored them anywhere on the page would light it.
    writer.ImageDescriptor(image).Byte(2);
    writer.Raw(gifenc::SubBlocks(gifenc::PackCodes(gifenc::Compress(Bytes(64, 3), 2), 2)));
    // A normal image after the empty one. Its band at level 16 shows that the parser consumed the
    // surplus codes and found the next separator.
    writer.WriteImage(Bands({3})).Trailer();
    EXPECT_EQ(LoadFlat(gif, gif.Put("ZERO.GIF", writer.bytes()), 2), 0);
    std::vector<pc::GraphicsPicture> pages = gif.GraphicsPages();
    ASSERT_EQ(pages.size(), 2u) << width << "x" << height;
    EXPECT_TRUE(
        std::all_of(pages[0].bits.begin(), pages[0].bits.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(BandLevels(pages[1], 1), std::vector<int>{16});
  }
}

// Both images use indices 0 and 1 or 3, but the second one's table has white first. On the global
// table its bands would read 0 and 5; on its own they read 16 and 0. The colour count told to the
// hook changes from 4 to 2 as well.
TEST(ParserTest, TwoImagesTwoPromptsTwoViewsTheSecondOnItsOwnTable) {
  GifPc gif;
  GifWriter writer;
  writer.Header().Screen(8, 8, kFourGreys);
  writer.WriteImage(Bands({0, 3}));
  Image second = Bands({0, 1});
  second.localTable = {{255, 255, 255}, {0, 0, 0}};
  writer.WriteImage(second).Trailer();
  EXPECT_EQ(LoadFlat(gif, gif.Put("TWO.GIF", writer.bytes()), 2), 0);
  ASSERT_EQ(HookCalls().size(), 2u);
  EXPECT_EQ(HookCalls()[0].colours, 4);
  EXPECT_EQ(HookCalls()[1].colours, 2);
  EXPECT_EQ(gif.ViewsRun(), 2);
  std::vector<pc::GraphicsPicture> pages = gif.GraphicsPages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(BandLevels(pages[0], 2), (std::vector<int>{0, 16}));
  EXPECT_EQ(BandLevels(pages[1], 2), (std::vector<int>{16, 0}));
}

// The reverse order of the test above. Both images hold the same indices, so the tables alone make
// the difference: index 1 is white in the local table, level 16, and 85 grey in the global one. A
// local table left in force would give 16 twice.
TEST(ParserTest, AnImageWithoutItsOwnTableUsesTheGlobalOneAfterOneThatHadOne) {
  GifPc gif;
  GifWriter writer;
  writer.Header().Screen(8, 8, kFourGreys);
  Image first = Bands({1, 0});
  first.localTable = {{0, 0, 0}, {255, 255, 255}};
  writer.WriteImage(first).WriteImage(Bands({1, 0})).Trailer();
  EXPECT_EQ(LoadFlat(gif, gif.Put("TWO.GIF", writer.bytes()), 2), 0);
  std::vector<pc::GraphicsPicture> pages = gif.GraphicsPages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(BandLevels(pages[0], 2), (std::vector<int>{16, 0}));
  EXPECT_EQ(BandLevels(pages[1], 2), (std::vector<int>{5, 0}));  // 85 grey: level 5
}

// The ImageBuffer is the same block from one load to the next: whatever the
// loads before it left there, a load shows the page that the same file shows
// as the first load of a PC of its own.
TEST(ParserTest, EachLoadShowsThePageOfItsFileAloneWhateverCameBefore) {
  // Builds a file of one or more images on kFourGreys, with the first image setting the screen
  // size. Sharing one table matters: grey levels can outlive a load, as ATableOfTwoColours...
  // shows, and different tables here would add a difference that is not the buffer's.
  auto file = [](const std::vector<Image>& images) {
    GifWriter writer;
    writer.Header().Screen(images[0].width, images[0].height, kFourGreys);
    for (const Image& image : images) writer.WriteImage(image);
    return writer.Trailer().bytes();
  };
  Image interlaced = Filled(300, 170, 3);
  interlaced.interlaced = true;
  Bytes cut = file({Filled(360, 200, 2)});
  // Half of the file ends amid the compressed pixels, so this load stops with part of the image
  // decoded and the rest of the buffer unwritten.
  cut.resize(cut.size() / 2);
  // The order is the point: the largest image fills the buffer with white, and smaller,
  // interlaced, cut and empty ones follow, where leftovers would show. A new case belongs after
  // one that leaves more behind than it draws itself.
  const Bytes files[] = {file({Filled(800, 600, 3)}),
                         file({Filled(10, 10, 3)}),
                         file({interlaced}),
                         cut,
                         file({Filled(720, 348, 2), Filled(30, 20, 3)}),
                         file({Filled(3, 1, 3)}),
                         file({Filled(0, 8, 3)})};
  const std::size_t count = std::size(files);
  // Each file alone first: a GifPc starts a run, with the display's state reset.
  std::vector<pc::GraphicsPicture> alone;
  for (std::size_t i = 0; i < count; ++i) {
    GifPc gif;
    // The result is not compared, as the cut file cannot load cleanly. What counts is the last
    // page shown, which for the file of two images is that of the second.
    gif.Load(gif.Put("ALONE.GIF", files[i]), 2);
    ASSERT_FALSE(gif.GraphicsPages().empty()) << i;
    alone.push_back(gif.GraphicsPages().back());
  }
  // One PC for the whole second round, so that what a load leaves behind reaches the next. A GifPc
  // inside the loop would make this the first round again.
  GifPc gif;
  for (std::size_t i = 0; i < count; ++i) {
    gif.Load(gif.Put("F" + std::to_string(i) + ".GIF", files[i]), 2);
    EXPECT_TRUE(gif.GraphicsPages().back() == alone[i]) << "file " << i;
  }
}

TEST(ParserTest, ExtensionsOfSeveralSubBlocksAndStrayBytesArePassedOver) {
  GifPc gif;
  GifWriter writer;
  writer.Header().Screen(8, 8, kFourGreys).Byte(0x00);
  // 700 characters split as 255 + 255 + 190, 255 being the most a sub-block can hold.
  writer.Comment(std::string(700, 'c'));  // three sub-blocks
  // The last two sub-blocks are made of 2Ch, the image separator, and 3Bh, the trailer. Skipping
  // by the length bytes passes over them; a search for the next known byte would start an image or
  // end the file there.
  writer.Extension(0xFF, {Bytes(11, 'A'), Bytes(3, 1), Bytes(255, 0x2C), Bytes(1, 0x3B)});
  // Stray bytes between blocks, none of which introduces one: 2Ch, 21h and 3Bh are the introducers
  // in GIF. The two zeros before the trailer test the same after an image.
  writer.Byte(0x00).Byte(0x17).Byte(0xFF);
  writer.WriteImage(Bands({3})).Byte(0x00).Byte(0x00).Trailer();
  EXPECT_EQ(gif.Load(gif.Put("EXT.GIF", writer.bytes())), 0);
  EXPECT_EQ(HookCalls().size(), 1u);
  EXPECT_EQ(gif.ViewsRun(), 1);
}

// An image is shown as soon as it is decoded, and the missing trailer is noticed only on looking
// for the next block. So one load gives both a view and an error, and callers cannot take an error
// to mean that nothing was shown.
TEST(ParserTest, AFileWithoutTrailerShowsItsImageThenReportsTheEnd) {
  GifPc gif;
  GifWriter writer;
  writer.Header().Screen(8, 8, kFourGreys).WriteImage(Bands({3}));
  EXPECT_EQ(LoadFlat(gif, gif.Put("CUT.GIF", writer.bytes())), kLoadTruncated);
  EXPECT_EQ(gif.ViewsRun(), 1);
  ASSERT_EQ(gif.GraphicsPages().size(), 1u);
  EXPECT_EQ(BandLevels(gif.GraphicsPages()[0], 1), std::vector<int>{16});
}

TEST(ParserTest, ADamagedImageShowsWhatWasDecodedBeforeTheDamage) {
  GifPc gif;
  GifWriter writer;
  // Only the descriptor comes from the Image, 8x8 in two bands. The codes are put one at a time
  // below, since the writer would not produce a bad one.
  writer.Header().Screen(8, 8, kFourGreys).ImageDescriptor(Bands({3, 3}));
  gifenc::CodeWriter codes(2);
  // With a minimum code size of 2, codes 0 to 3 are colours, 4 clears the table, 5 ends the data
  // and 6 is the first free entry.
  codes.Put(4);
  // A clear after each pixel keeps the table empty and the codes 3 bits wide, so the 7 that
  // follows comes straight after a clear, where only a colour is valid.
  for (int i = 0; i < 32; ++i) {  // 32 pixels, the first band
    codes.Put(3);
    codes.Put(4);
  }
  codes.Put(7);  // not a colour, where a table's first code is due
  writer.Byte(2).Raw(gifenc::SubBlocks(codes.Finish())).Trailer();
  EXPECT_EQ(LoadFlat(gif, gif.Put("BAD.GIF", writer.bytes())), kLoadDamaged);
  ASSERT_EQ(gif.GraphicsPages().size(), 1u);
  // The first band is there in full and the second stays dark, as no pixel of it was decoded
  // before the bad code.
  EXPECT_EQ(BandLevels(gif.GraphicsPages()[0], 2), (std::vector<int>{16, 0}));
}

// A file cut anywhere in an image descriptor or its local colour table: the
// fields read after the cut come from the replayed buffer. The end of the
// file is what is reported, and nothing is decoded. The size read decides as
// for any image: over 800x600 there is no view, within it the view shows an
// empty image, a dark page.
TEST(ParserTest, AFileCutInsideADescriptorOrLocalTableReportsTheEnd) {
  GifWriter head;
  head.Header().Screen(8, 8, kFourGreys);
  // The bytes up to the global table are the same in both files, so the length of this one is the
  // offset of the separator in the whole one.
  const std::size_t separatorAt = head.bytes().size();
  Image image = Bands({3, 3});
  image.localTable = kFourGreys;
  GifWriter whole;
  whole.Header().Screen(8, 8, kFourGreys).WriteImage(image).Trailer();
  // One byte of separator, 9 of descriptor and 12 of table. With 6 of header, 7 of screen
  // descriptor and 12 of global table before them, the separator is at 25 and the code size at 47,
  // which makes 22 cuts, from length 26 to 47.
  const std::size_t codeSizeAt = separatorAt + 1 + 9 + 3 * kFourGreys.size();
  ASSERT_EQ(whole.bytes()[codeSizeAt], 2);  // the layout the cuts below assume
  // From just after the separator to just before the minimum code size:
  // every byte of left, top, width, height, packed and each entry's red,
  // green and blue.
  int viewed = 0, tooLarge = 0;
  for (std::size_t length = separatorAt + 1; length <= codeSizeAt; ++length) {
    SCOPED_TRACE(testing::Message() << "cut at " << length);
    GifPc gif;
    Bytes cut(whole.bytes().begin(), whole.bytes().begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_EQ(LoadFlat(gif, gif.Put("CUT.GIF", cut)), kLoadTruncated);
    // One call on each turn, though the descriptor may be incomplete: the hook is asked with
    // whatever was read. The count of 1 relies on the record starting afresh with each GifPc.
    ASSERT_EQ(HookCalls().size(), 1u);
    // The size is taken from what the hook was told and not worked out here, because past the cut
    // it depends on what the buffer held. The figures repeat the limit of SizeLimitTest and must
    // follow it.
    const bool withinLimit = HookCalls()[0].width <= 800 && HookCalls()[0].height <= 600;
    (withinLimit ? viewed : tooLarge) += 1;
    EXPECT_EQ(gif.ViewsRun(), withinLimit ? 1 : 0);
    for (const pc::GraphicsPicture& page : gif.GraphicsPages())
      EXPECT_TRUE(
          std::all_of(page.bits.begin(), page.bits.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(gif.machine().dos().OpenFileCount(), 0);
  }
  // The loop accepts either outcome, so these two make sure that both occurred. Without them a
  // change in the layout could leave one branch untested unnoticed.
  EXPECT_GT(viewed, 0) << "no cut read a size within the limit";
  EXPECT_GT(tooLarge, 0) << "no cut read a size over the limit";
}

// The levels stand in the order of the seven table entries that the test writes, one band to an
// entry.
struct GreyCase {
  int16_t brightness, contrast;
  std::vector<int> levels;
  friend void PrintTo(const GreyCase& c, std::ostream* os) {
    *os << "brightness " << c.brightness << " contrast " << c.contrast;
  }
};

class GreyLevelTest : public ::testing::TestWithParam<GreyCase> {};

// Black, white, red, green, blue, grey 128 and grey 120.
TEST_P(GreyLevelTest, ColoursBecomeLevelsByLuminanceBrightnessAndContrast) {
  const GreyCase& c = GetParam();
  GifPc gif;
  GifWriter writer;
  writer.Header().Screen(8, 8,
                         {{0, 0, 0},
                          {255, 255, 255},
                          {255, 0, 0},
                          {0, 255, 0},
                          {0, 0, 255},
                          {128, 128, 128},
                          {120, 120, 120}});
  writer.WriteImage(Bands({0, 1, 2, 3, 4, 5, 6})).Trailer();
  EXPECT_EQ(LoadFlat(gif, gif.Put("GREY.GIF", writer.bytes()), 1, c.brightness, c.contrast), 0);
  ASSERT_EQ(gif.GraphicsPages().size(), 1u);
  EXPECT_EQ(BandLevels(gif.GraphicsPages()[0], 7), c.levels);
}

// With both settings 0, pure green gives 10, red 5 and blue 1, and greys 128 and 120 fall on
// either side of a step, 8 and 7. The row for contrast -4 is no even ramp, 128 giving 4 and 120
// giving 11, so it holds the exact arithmetic in place.
INSTANTIATE_TEST_SUITE_P(Settings, GreyLevelTest,
                         ::testing::Values(GreyCase{0, 0, {0, 16, 5, 10, 1, 8, 7}},
                                           GreyCase{2, 3, {0, 16, 4, 15, 0, 13, 12}},
                                           GreyCase{0, -4, {4, 12, 9, 6, 5, 4, 11}},
                                           GreyCase{-4, 4, {0, 16, 0, 2, 0, 0, 0}},
                                           GreyCase{4, 4, {0, 16, 13, 16, 1, 16, 15}}));

TEST(ParserTest, WithoutAGlobalTableTheLevelsRunThroughTheIndices) {
  GifPc gif;
  GifWriter writer;
  writer.Header().Screen(8, 8);
  Image image = Bands({0, 1, 8, 15, 16, 17, 18, 255});
  // Eight bits make every index up to 255 a colour code, although the file has no table to back
  // them.
  image.minCodeSize = 8;
  writer.WriteImage(image).Trailer();
  EXPECT_EQ(LoadFlat(gif, gif.Put("RAMP.GIF", writer.bytes()), 1, 3, 3),
            0);  // settings not applied
  EXPECT_EQ(HookCalls()[0].colours, 2);
  // The ramp repeats after 17 levels: 16 is still level 16, 17 starts again at 0, 18 gives 1, and
  // 255 = 15 * 17 gives 0.
  EXPECT_EQ(BandLevels(gif.GraphicsPages().at(0), 8), (std::vector<int>{0, 1, 8, 15, 16, 0, 1, 0}));
}

TEST(ParserTest, ATableOfTwoColoursWritesTwoEntriesAndTheRestKeepTheirLevels) {
  GifPc gif;
  GifWriter white;
  // The first load sets all 256 entries to white, level 16. It has to run on the same PC as the
  // second, since the levels that survive from it are what is tested.
  white.Header().Screen(8, 8, ColourTable(256, {255, 255, 255})).WriteImage(Bands({0})).Trailer();
  ASSERT_EQ(LoadFlat(gif, gif.Put("WHITE.GIF", white.bytes())), 0);
  GifWriter two;
  two.Header().Screen(8, 8, {{0, 0, 0}, {0, 0, 0}});
  // Indices 0 and 1 are in the table of two blacks and turn dark. Indices 2 and 200 lie beyond it
  // and still show the white of the file before.
  Image image = Bands({0, 1, 2, 200});
  image.minCodeSize = 8;
  two.WriteImage(image).Trailer();
  EXPECT_EQ(LoadFlat(gif, gif.Put("TWO.GIF", two.bytes())), 0);
  EXPECT_EQ(HookCalls().back().colours, 2);
  EXPECT_EQ(BandLevels(gif.GraphicsPages().back(), 4), (std::vector<int>{0, 0, 16, 16}));
}

TEST(ParserTest, TooLittleMemoryOpensNoFile) {
  // 3750 paragraphs of 16 bytes are 60000 bytes, one paragraph short of what the next test needs.
  // A change in what a load allocates moves both figures.
  GifPc gif({.freeParagraphs = 3750});
  // The file does not exist, yet the answer is the lack of memory and not the 2 that a missing
  // file gives elsewhere: memory is claimed before the file is opened.
  EXPECT_EQ(gif.Load(Text<255>("D:\\MISSING.GIF")), kLoadNoMemory);
  EXPECT_EQ(gif.Load(gif.Put("A.GIF", OneImage())), kLoadNoMemory);
  EXPECT_TRUE(HookCalls().empty());
  EXPECT_EQ(gif.machine().dos().OpenFileCount(), 0);
}

TEST(ParserTest, ExactlyEnoughMemoryLoads) {
  GifPc gif({.freeParagraphs = 3751});
  EXPECT_EQ(gif.Load(gif.Put("A.GIF", OneImage())), 0);
}

// Every way a load ends gives back the file and the memory.
TEST(ParserTest, FilesAreClosedAndMemoryGivenBackAfterEveryLoad) {
  GifPc gif;
  GifWriter aspect;
  aspect.Header().Screen(8, 8, kFourGreys, 1);
  GifWriter cut;
  cut.Header().Screen(8, 8, kFourGreys).WriteImage(Filled(8, 8));
  Bytes damaged = OneImage();
  // Counted from the end: the trailer, the empty sub-block, the last data byte, then this one. The
  // damage is thus inside the codes, and the block structure around them stays whole.
  damaged[damaged.size() - 4] = 0xFF;  // codes above the table
  struct Case {
    const char* name;
    Bytes bytes;
    bool answer;
  };
  const Case cases[] = {
      {"OK.GIF", OneImage(), true},
      {"NOTGIF.GIF", Bytes{'G', 'I', 'X', '8', '9', 'a'}, true},
      {"ASPECT.GIF", aspect.bytes(), true},
      {"CUT.GIF", cut.bytes(), true},
      {"DAMAGED.GIF", damaged, true},
      {"DECLINE.GIF", OneImage(), false},
      {"BIG.GIF", OneImage("GIF89a", Filled(801, 1)), true},
      {"EMPTY.GIF", Bytes{}, true},
  };
  // Taken once, before the first load, so a block lost in one case would show in that case and in
  // those after it.
  const uint16_t free = gif.machine().dos().memory().FreeParagraphs();
  for (const Case& c : cases) {
    // Set on each turn, because DECLINE.GIF answers no and the cases after it need a yes to reach
    // their own way of ending.
    testing_support::SetHookAnswer(c.answer);
    gif.Load(gif.Put(c.name, c.bytes));
    EXPECT_EQ(gif.machine().dos().OpenFileCount(), 0) << c.name;
    EXPECT_EQ(gif.machine().dos().memory().FreeParagraphs(), free) << c.name;
    EXPECT_TRUE(gif.machine().dos().memory().BlocksInUse().empty()) << c.name;
  }
  // 2 is the DOS error for a file not found, handed back as the result of the load. The memory was
  // claimed before the open failed, so it has to be released here too.
  EXPECT_EQ(gif.Load(Text<255>("D:\\MISSING.GIF")), 2);
  EXPECT_EQ(gif.machine().dos().memory().FreeParagraphs(), free);
}

}  // namespace
