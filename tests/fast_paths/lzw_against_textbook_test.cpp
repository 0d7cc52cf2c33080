// The program's LZW decoder against the textbook one, on the same bytes: the
// image data of every sample and fixture (and of the system's GIF icons where
// they are installed), streams the encoder makes, and all of them damaged.
// Both must hand the sink the same calls, leave the same status and leave
// the input at the same place.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/processor.h"
#include "gif/gif.h"
#include "gif/input.h"
#include "gif/lzw.h"
#include "gifenc/gifenc.h"
#include "support/gif_pc.h"
#include "textbook.h"

namespace {

namespace fs = std::filesystem;
using gifenc::Bytes;

std::vector<Bytes> SinkCalls;

void RecordingSink(const uint8_t* indices, uint16_t count) {
  SinkCalls.emplace_back(indices, indices + count);
}

struct Outcome {
  std::vector<Bytes> calls;
  int16_t status;
  uint16_t position;
  uint16_t fillCount;
  Bytes next;  // what the parser reads after the decoder
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

void ProgramDecode() {
  SetPixelSink(RecordingSink);
  DecodeImage();
}

void TextbookDecode() { textbook::DecodeImage(RecordingSink); }

// Any byte for each index: the strings carry whatever they are given.
uint8_t RootLevels[256];

void ProgramDecodeLevels() {
  SetGreyLevelSink(RecordingSink, RootLevels);
  DecodeImage();
}

Outcome Decode(const Text<255>& path, void (*decode)()) {
  SinkCalls.clear();
  OpenInput(path);
  decode();
  Outcome outcome{
      SinkCalls, GetLoadStatus(), Decoder().Input.Position, Decoder().Input.FillCount, {}};
  for (int i = 0; i < 4; ++i) outcome.next.push_back(static_cast<uint8_t>(ReadByte()));
  CloseInput();
  return outcome;
}

std::string Describe(const Outcome& o) {
  std::size_t pixels = 0;
  for (const Bytes& call : o.calls) pixels += call.size();
  return "status " + std::to_string(o.status) + ", " + std::to_string(o.calls.size()) + " calls, " +
         std::to_string(pixels) + " pixels, position " + std::to_string(o.position) + " of " +
         std::to_string(o.fillCount);
}

class LzwAgainstTextbookTest : public ::testing::Test {
 protected:
  void ExpectSameOutcome(const Bytes& data, const std::string& what) {
    Text<255> path = pc_.Put("DATA.BIN", data);
    Outcome textbook = Decode(path, TextbookDecode);
    Outcome program = Decode(path, ProgramDecode);
    EXPECT_TRUE(program == textbook)
        << what << "\n  program:  " << Describe(program) << "\n  textbook: " << Describe(textbook);
    ++compared_;
  }
  // With the strings carrying levels, the textbook's indices mapped.
  void ExpectSameLevels(const Bytes& data, const std::string& what) {
    Text<255> path = pc_.Put("DATA.BIN", data);
    Outcome textbook = Decode(path, TextbookDecode);
    for (Bytes& call : textbook.calls)
      for (uint8_t& pixel : call) pixel = RootLevels[pixel];
    Outcome program = Decode(path, ProgramDecodeLevels);
    EXPECT_TRUE(program == textbook)
        << what << "\n  program:  " << Describe(program) << "\n  textbook: " << Describe(textbook);
  }
  testing_support::GifPc pc_;
  int compared_ = 0;
};

// A small deterministic generator, so a failure repeats.
struct Random {
  uint32_t state;
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  uint32_t Below(uint32_t n) { return Next() % n; }
};

// The image data of every image of a GIF file, each from its code size byte
// to the end of the file, as the parser leaves the input before DecodeImage.
std::vector<Bytes> ImageDataOf(const Bytes& file) {
  auto tableSize = [](uint8_t packed) -> std::size_t {
    return packed & 0x80 ? 3u << ((packed & 7) + 1) : 0;
  };
  auto skipSubBlocks = [&](std::size_t at) {
    while (at < file.size() && file[at] != 0) at += 1u + file[at];
    return at + 1;
  };
  std::vector<Bytes> images;
  if (file.size() < 13) return images;
  std::size_t at = 13 + tableSize(file[10]);
  while (at < file.size() && file[at] != 0x3B) {
    if (file[at] == 0x2C && at + 10 < file.size()) {
      std::size_t data = at + 10 + tableSize(file[at + 9]);
      if (data >= file.size()) break;
      images.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(data), file.end());
      at = skipSubBlocks(data + 1);
    } else if (file[at] == 0x21) {
      at = skipSubBlocks(at + 2);
    } else {
      ++at;
    }
  }
  return images;
}

std::vector<Bytes> CorpusImageData() {
  const fs::path source = VEDIGRA_SOURCE_DIR;
  std::vector<Bytes> images;
  const fs::path folders[] = {source / "samples", source / "tests/fixtures",
                              "/usr/share/apache2/icons",
                              "/usr/share/nagios/htdocs/images/logos/andrade"};
  for (const fs::path& folder : folders) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
      std::string extension = entry.path().extension().string();
      if (extension != ".gif" && extension != ".GIF") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      for (Bytes& data : ImageDataOf(file)) images.push_back(std::move(data));
    }
  }
  return images;
}

// Streams of an ordinary encoder: every code size, sub-blocks of several
// sizes, clear codes when the table fills or none, long enough to refill the
// input and to hand over several times.
std::vector<Bytes> EncodedStreams() {
  std::vector<Bytes> streams;
  Random random{7};
  for (int size = 2; size <= 8; ++size) {
    for (std::size_t length : {std::size_t{1}, std::size_t{300}, std::size_t{70000}}) {
      Bytes pixels(length);
      uint32_t run = 0;
      uint8_t value = 0;
      for (uint8_t& pixel : pixels) {
        if (run == 0) {  // runs of one colour, short and long, as pictures have
          run = 1 + random.Below(random.Below(4) == 0 ? 200 : 4);
          value = static_cast<uint8_t>(random.Below(1u << size));
        }
        pixel = value;
        --run;
      }
      for (bool clearWhenFull : {true, false}) {
        for (std::size_t blockSize : {std::size_t{255}, std::size_t{1}, std::size_t{7}}) {
          Bytes data{static_cast<uint8_t>(size)};
          Bytes blocks = gifenc::SubBlocks(
              gifenc::PackCodes(gifenc::Compress(pixels, size, {.clearWhenFull = clearWhenFull}),
                                size),
              blockSize);
          data.insert(data.end(), blocks.begin(), blocks.end());
          data.insert(data.end(), {0x3B, 0x11, 0x22, 0x33});
          streams.push_back(std::move(data));
        }
      }
    }
  }
  return streams;
}

// Codes of any value at the decoder's widths, some clear and end codes
// among them: codes above the next free one, full tables, roots above the
// colours.
Bytes RandomCodes(Random& random, int size) {
  gifenc::CodeWriter writer(size);
  int codes = 1 + static_cast<int>(random.Below(6000));
  for (int i = 0; i < codes; ++i) {
    uint32_t kind = random.Below(100);
    if (kind < 2) {
      writer.Put(writer.ClearCode());
    } else if (kind < 3) {
      writer.Put(writer.EndCode());
    } else if (kind < 60) {
      writer.Put(static_cast<uint16_t>(random.Below(writer.NextCode() + 1u)));
    } else if (kind < 99) {
      writer.Put(static_cast<uint16_t>(random.Below(1u << size)));
    } else {
      writer.Put(static_cast<uint16_t>(random.Below(4096)));
    }
  }
  Bytes data{static_cast<uint8_t>(size)};
  Bytes blocks = gifenc::SubBlocks(writer.Finish(), 1 + random.Below(255));
  data.insert(data.end(), blocks.begin(), blocks.end());
  return data;
}

// One kind of damage: a byte changed, the stream cut short, a sub-block's
// size byte changed, or the code size byte changed.
Bytes Damaged(Bytes data, Random& random) {
  switch (random.Below(4)) {
    case 0:
      data[random.Below(static_cast<uint32_t>(data.size()))] = static_cast<uint8_t>(random.Next());
      break;
    case 1:
      data.resize(random.Below(static_cast<uint32_t>(data.size())));
      break;
    case 2: {
      std::size_t at = 1;
      std::size_t target = random.Below(8);
      for (std::size_t i = 0; i < target && at < data.size() && data[at] != 0; ++i)
        at += 1u + data[at];
      if (at < data.size())
        data[at] = static_cast<uint8_t>(random.Below(4) == 0 ? 0 : random.Next());
      break;
    }
    default:
      data[0] = static_cast<uint8_t>(random.Below(14));
      break;
  }
  return data;
}

TEST_F(LzwAgainstTextbookTest, TheCorpusDecodesAlike) {
  std::vector<Bytes> images = CorpusImageData();
  ASSERT_GE(images.size(), 15u);
  for (const Bytes& data : images) ExpectSameOutcome(data, "a corpus image");
}

TEST_F(LzwAgainstTextbookTest, EncodedStreamsDecodeAlike) {
  for (const Bytes& data : EncodedStreams()) ExpectSameOutcome(data, "an encoded stream");
}

// Streams of valid codes that run on for about a power of two of them, from
// 1024 to 8192, and then end: with the end code, a clear code and a few
// more, a code above the next free one (while the table has room for one),
// or the data's end. Past 4096 codes the table is full, and the output is
// handed over to the sink every 24576 indices or so: these put each kind of
// ending after every state the decoding loop stops in.
TEST_F(LzwAgainstTextbookTest, LongStreamsEndingAfterAnyCountDecodeAlike) {
  Random random{19};
  for (int size : {2, 8}) {
    for (int power = 10; power <= 13; ++power) {
      for (int offset = -3; offset <= 3; ++offset) {
        for (int ending = 0; ending < 4; ++ending) {
          gifenc::CodeWriter writer(size);
          writer.Put(writer.ClearCode());
          for (int i = 0; i < (1 << power) + offset; ++i) {
            uint32_t below = i == 0 ? writer.ClearCode() : std::min(writer.NextCode() + 1u, 4096u);
            auto code = static_cast<uint16_t>(random.Below(below));
            writer.Put(code == writer.ClearCode() || code == writer.EndCode() ? 0 : code);
          }
          if (ending == 1) {
            writer.Put(writer.ClearCode());
            for (int root : {1, 0, 1}) writer.Put(static_cast<uint16_t>(root));
          } else if (ending == 2 && writer.NextCode() + 1u < (1u << writer.Width())) {
            writer.Put(static_cast<uint16_t>(writer.NextCode() + 1));
          }
          if (ending != 3) writer.Put(writer.EndCode());
          Bytes data{static_cast<uint8_t>(size)};
          Bytes blocks = gifenc::SubBlocks(writer.Finish(), 1 + random.Below(255), ending != 3);
          data.insert(data.end(), blocks.begin(), blocks.end());
          if (ending != 3) data.insert(data.end(), {0x3B, 0x11, 0x22, 0x33});
          ExpectSameOutcome(data, std::to_string((1 << power) + offset) + " codes at size " +
                                      std::to_string(size) + ", ending " + std::to_string(ending));
        }
      }
    }
  }
}

TEST_F(LzwAgainstTextbookTest, DamagedStreamsEndAlike) {
  Random random{11};
  std::vector<Bytes> streams = EncodedStreams();
  std::vector<Bytes> images = CorpusImageData();
  streams.insert(streams.end(), images.begin(), images.end());
  for (const Bytes& data : streams) {
    for (int i = 0; i < 4; ++i) {
      Bytes damaged = Damaged(data, random);
      ExpectSameOutcome(damaged, "a damaged stream, " + std::to_string(damaged.size()) + " bytes");
    }
  }
}

TEST_F(LzwAgainstTextbookTest, StringsOfLevelsDecodeAsTheIndicesMapped) {
  Random random{13};
  for (uint8_t& level : RootLevels) level = static_cast<uint8_t>(random.Next());
  std::vector<Bytes> streams = EncodedStreams();
  std::vector<Bytes> images = CorpusImageData();
  streams.insert(streams.end(), images.begin(), images.end());
  for (const Bytes& data : streams) {
    ExpectSameLevels(data, "a stream");
    ExpectSameLevels(Damaged(data, random), "a damaged stream");
  }
  for (int i = 0; i < 100; ++i) {
    int size = 2 + static_cast<int>(random.Below(10));
    ExpectSameLevels(RandomCodes(random, size), "random codes at size " + std::to_string(size));
  }
}

// What an image leaves in the table for the next: images of other code
// sizes, carrying indices or other levels, in either build, in turn.
TEST_F(LzwAgainstTextbookTest, ImagesOfOtherSizesAndLevelsInTurnDecodeAlike) {
  const bool wide = processor::UseWideBuild();
  Random random{17};
  for (int i = 0; i < 300; ++i) {
    processor::ChooseWideBuild(wide && random.Below(4) != 0);
    int size = 2 + static_cast<int>(random.Below(10));
    Bytes data = RandomCodes(random, size);
    if (random.Below(3) == 0) {
      ExpectSameOutcome(data, "indices at size " + std::to_string(size));
      continue;
    }
    if (random.Below(2) == 0)
      for (uint8_t& level : RootLevels) level = static_cast<uint8_t>(random.Next());
    ExpectSameLevels(data, "levels at size " + std::to_string(size));
  }
  processor::ChooseWideBuild(wide);
}

TEST_F(LzwAgainstTextbookTest, RandomCodesDecodeAlike) {
  Random random{5};
  for (int i = 0; i < 400; ++i) {
    int size = 2 + static_cast<int>(random.Below(10));
    ExpectSameOutcome(RandomCodes(random, size), "random codes at size " + std::to_string(size));
  }
}

}  // namespace
