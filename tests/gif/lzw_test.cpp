// The LZW decoder, fed from a file through the buffered input, its indices
// recorded at the pixel sink.

#include "gif/lzw.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <numeric>

#include "gif/gif.h"
#include "gif/input.h"
#include "gifenc/gifenc.h"
#include "support/gif_pc.h"

namespace {

using gifenc::Bytes;
using gifenc::Codes;
using testing_support::GifPc;

std::vector<Bytes> SinkCalls;

void RecordingSink(const uint8_t* indices, uint16_t count) {
  SinkCalls.emplace_back(indices, indices + count);
}

Bytes Joined() {
  Bytes all;
  for (const Bytes& call : SinkCalls) all.insert(all.end(), call.begin(), call.end());
  return all;
}

// The image data: minimum code size, the codes in sub-blocks, the terminator.
Bytes Data(int minCodeSize, const Codes& codes, std::size_t blockSize = 255) {
  Bytes data{static_cast<uint8_t>(minCodeSize)};
  Bytes blocks = gifenc::SubBlocks(gifenc::PackCodes(codes, minCodeSize), blockSize);
  data.insert(data.end(), blocks.begin(), blocks.end());
  return data;
}

class LzwTest : public ::testing::Test {
 protected:
  // Decodes the bytes from the start of a file and leaves the file open
  // until the next Decode or the test's end.
  int16_t Decode(const Bytes& bytes) {
    if (open_) CloseInput();
    SinkCalls.clear();
    OpenInput(gif_.Put("DATA.BIN", bytes));
    open_ = true;
    SetPixelSink(RecordingSink);
    DecodeImage();
    return GetLoadStatus();
  }
  void TearDown() override {
    if (open_) CloseInput();
  }
  GifPc gif_;
  bool open_ = false;
};

// Minimum code size 2: colours 0-3, clear 4, end 5, first free 6.
constexpr uint16_t kClear = 4, kEnd = 5;

TEST_F(LzwTest, ClearRootEndIsOneCallOfOne) {
  EXPECT_EQ(Decode(Data(2, {kClear, 3, kEnd})), 0);
  ASSERT_EQ(SinkCalls.size(), 1u);
  EXPECT_EQ(SinkCalls[0], Bytes{3});
}

TEST_F(LzwTest, StringsOfTheTableAndTheCodeNotYetInIt) {
  // 1, 2, then 6 = "1 2", then 8 (the code being made) = "1 2 1".
  EXPECT_EQ(Decode(Data(2, {kClear, 1, 2, 6, 8, kEnd})), 0);
  EXPECT_EQ(Joined(), (Bytes{1, 2, 1, 2, 1, 2, 1}));
  // 1 then 6, the code being made: "1 1".
  EXPECT_EQ(Decode(Data(2, {kClear, 1, 6, kEnd})), 0);
  EXPECT_EQ(Joined(), (Bytes{1, 1, 1}));
}

TEST_F(LzwTest, ExactlyOneHandOverAtTheBoundaryAndNoEmptyCall) {
  Codes codes;
  for (int i = 0; i < 24576; ++i) codes.insert(codes.end(), {kClear, 2});
  codes.push_back(kEnd);
  EXPECT_EQ(Decode(Data(2, codes)), 0);
  ASSERT_EQ(SinkCalls.size(), 1u);
  EXPECT_EQ(SinkCalls[0].size(), 24576u);
}

TEST_F(LzwTest, LongStreamsAreHandedOverInRunsOfAtLeast24576) {
  Bytes pixels(100000);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * i / 7) % 4);
  EXPECT_EQ(Decode(Data(2, gifenc::Compress(pixels, 2))), 0);
  ASSERT_GE(SinkCalls.size(), 2u);
  for (std::size_t i = 0; i + 1 < SinkCalls.size(); ++i) {
    EXPECT_GE(SinkCalls[i].size(), 24576u);
    EXPECT_LT(SinkCalls[i].size(), 24576u + 4096u);
  }
  EXPECT_EQ(Joined(), pixels);
}

// Streams an ordinary encoder makes, at every code size, with a clear code
// when the table is full and without one, in sub-blocks of 255 and of 1.
TEST_F(LzwTest, EncodedStreamsDecodeToTheirPixels) {
  for (int size = 2; size <= 8; ++size) {
    Bytes pixels(30000);
    uint32_t seed = static_cast<uint32_t>(size);
    for (uint8_t& p : pixels) {
      seed = seed * 1103515245u + 12345u;
      p = static_cast<uint8_t>((seed >> 16) % (1u << size) / ((seed >> 28) + 1));
    }
    for (bool clearWhenFull : {true, false}) {
      for (std::size_t blockSize : {std::size_t{255}, std::size_t{1}}) {
        SCOPED_TRACE(testing::Message()
                     << "size " << size << " clear " << clearWhenFull << " blocks " << blockSize);
        Codes codes = gifenc::Compress(pixels, size, {.clearWhenFull = clearWhenFull});
        EXPECT_EQ(Decode(Data(size, codes, blockSize)), 0);
        EXPECT_EQ(Joined(), pixels);
      }
    }
  }
}

TEST_F(LzwTest, TheInputStandsJustAfterTheByteThatHeldTheEndCode) {
  // Clear, 1, end at 3 bits: 9 bits in two bytes; two more bytes follow in
  // the sub-block, then the terminator and a marker.
  Bytes packed = gifenc::PackCodes({kClear, 1, kEnd}, 2);
  ASSERT_EQ(packed.size(), 2u);
  Bytes bytes{2, 4, packed[0], packed[1], 0xAB, 0xCD, 0x00, 0x3B};
  EXPECT_EQ(Decode(bytes), 0);
  EXPECT_EQ(ReadByte(), 0xAB);
  EXPECT_EQ(ReadByte(), 0xCD);
  EXPECT_EQ(ReadByte(), 0x00);
}

struct DamageCase {
  const char* what;
  Bytes bytes;
  int16_t status;
  Bytes pixels;  // what reached the sink before the end
  friend void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.what; }
};

class LzwDamageTest : public LzwTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(LzwDamageTest, EndsWithItsStatusAfterHandingOverWhatCameBefore) {
  const DamageCase& c = GetParam();
  EXPECT_EQ(Decode(c.bytes), c.status) << c.what;
  EXPECT_EQ(Joined(), c.pixels) << c.what;
  for (const Bytes& call : SinkCalls) EXPECT_FALSE(call.empty());
}

Bytes Cut(Bytes bytes, std::size_t drop) {
  bytes.erase(bytes.end() - static_cast<std::ptrdiff_t>(drop), bytes.end());
  return bytes;
}

Bytes WithSize(uint8_t size, Bytes rest) {
  rest.insert(rest.begin(), size);
  return rest;
}

// 24 bits at width 3: 1, 2 and 3, each after a clear code, and a last clear
// code at the end of the third byte.
const Bytes kRootsThenClear =
    gifenc::PackCodes({kClear, 1, kClear, 2, kClear, 3, kClear, kClear}, 2);
// 28 bits: 1, 2, 3 at width 3, then 1, 2, 3 and the end code at width 4.
const Codes kSixThenEnd = {kClear, 1, 2, 3, 1, 2, 3, kEnd};

INSTANTIATE_TEST_SUITE_P(
    Cases, LzwDamageTest,
    ::testing::Values(
        DamageCase{"a zero-length sub-block right after the code size", {2, 0}, -2, {}},
        DamageCase{"a code above the next free code", Data(2, {kClear, 1, 7, kEnd}), -2, {1}},
        DamageCase{"the end of the file inside a sub-block",
                   Cut(Data(2, kSixThenEnd), 2),
                   -3,
                   {1, 2, 3, 1, 2, 3}},
        DamageCase{"the end of the file where a sub-block size is due",
                   Cut(Data(2, {kClear, 1, 2, 3, 1, 2, 3}), 1),
                   -2,
                   {1, 2, 3, 1, 2, 3}},
        DamageCase{"the end of the file before the code size", {}, -3, {}},
        DamageCase{"a minimum code size of 1", Data(1, {2, 1, 3}), -2, {}},
        DamageCase{"a minimum code size of 12", WithSize(12, {1, 0, 0}), -2, {}},
        DamageCase{"a minimum code size of 0", WithSize(0, {1, 0, 0}), -2, {}},
        DamageCase{
            "a first code of the table above the colours", Data(2, {kClear, 6, kEnd}), -2, {}},
        DamageCase{"a first code after a later clear code above the colours",
                   Data(2, {kClear, 3, kClear, 7, kEnd}),
                   -2,
                   {3}},
        DamageCase{"a zero-length sub-block where the code after a clear is due",
                   {2, 3, kRootsThenClear[0], kRootsThenClear[1], kRootsThenClear[2], 0, 0x3B},
                   -2,
                   {1, 2, 3}},
        DamageCase{"the end of the file where the code after a clear is due",
                   {2, 4, kRootsThenClear[0], kRootsThenClear[1], kRootsThenClear[2]},
                   -3,
                   {1, 2, 3}}));

TEST_F(LzwTest, TheCodeSizes2And11AreAccepted) {
  EXPECT_EQ(Decode(Data(2, {kClear, 0, 3, kEnd})), 0);
  EXPECT_EQ(Joined(), (Bytes{0, 3}));
  // At size 11 a colour index above 255 gives its low byte.
  EXPECT_EQ(Decode(Data(11, {2048, 7, 0x123, 2049})), 0);
  EXPECT_EQ(Joined(), (Bytes{7, 0x23}));
}

TEST_F(LzwTest, AStreamWithoutALeadingClearCodeDecodesAsIfItHadOne) {
  Bytes pixels{1, 1, 2, 3, 1, 1, 2, 3, 1, 1, 1, 1, 0};
  Codes codes = gifenc::Compress(pixels, 2, {.clearFirst = false});
  EXPECT_EQ(Decode(Data(2, codes)), 0);
  EXPECT_EQ(Joined(), pixels);
}

TEST_F(LzwTest, ClearCodesAndTheEndCodeRightAfterAClearOutputNothing) {
  EXPECT_EQ(Decode(Data(2, {kClear, kClear, kClear, 2, kEnd})), 0);
  EXPECT_EQ(Joined(), Bytes{2});
  EXPECT_EQ(Decode(Data(2, {kClear, kEnd})), 0);
  EXPECT_TRUE(SinkCalls.empty());
  EXPECT_EQ(Decode(Data(2, {kClear, 1, 2, kClear, kEnd})), 0);
  EXPECT_EQ(Joined(), (Bytes{1, 2}));
}

TEST_F(LzwTest, CodesStraddlingSubBlocksDecodeAsOneStream) {
  Bytes pixels(5000);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i / 3 % 16);
  Codes codes = gifenc::Compress(pixels, 4);
  for (std::size_t blockSize : {1u, 2u, 3u, 7u, 254u, 255u}) {
    EXPECT_EQ(Decode(Data(4, codes, blockSize)), 0);
    EXPECT_EQ(Joined(), pixels) << blockSize;
  }
}

// Once the table is full, codes go on at 12 bits and add nothing; the table
// keeps its 4096 entries. Code 4095 is then an ordinary entry.
TEST_F(LzwTest, AFullTableWithoutAClearKeepsDecodingAtTwelveBits) {
  gifenc::CodeWriter writer(2);
  writer.Put(kClear);
  writer.Put(1);
  Bytes expected{1};
  while (writer.NextCode() < 4096) {  // each adds an entry "2 2" (the first "1 2")
    writer.Put(2);
    expected.push_back(2);
  }
  ASSERT_EQ(writer.Width(), 12);
  writer.Put(3);
  writer.Put(4095);
  writer.Put(kEnd);
  Bytes data{2};
  Bytes blocks = gifenc::SubBlocks(writer.Finish());
  data.insert(data.end(), blocks.begin(), blocks.end());
  EXPECT_EQ(Decode(data), 0);
  Bytes got = Joined();
  ASSERT_GE(got.size(), expected.size() + 1);
  auto end = got.begin() + static_cast<std::ptrdiff_t>(expected.size());
  EXPECT_EQ(Bytes(got.begin(), end), expected);
  EXPECT_EQ(*end, 3);
  // Entry 4095 was made from the last two codes before the table filled: "2 2".
  EXPECT_EQ(Bytes(end + 1, got.end()), (Bytes{2, 2}));
}

}  // namespace
