// The buffered input and the load status.

#include "gif/input.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "gif/gif.h"
#include "platform/machine/dos_kernel.h"
#include "support/gif_pc.h"

namespace {

using testing_support::GifPc;

std::string Numbered(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + 1);
  return bytes;
}

void Append(GifPc& gif, const std::string& name, const std::string& bytes) {
  std::ofstream(gif.directory() / name, std::ios::binary | std::ios::app) << bytes;
}

TEST(InputTest, TenBytesThenTheEndThenTheBufferAgain) {
  GifPc gif;
  std::string bytes = Numbered(10);
  Text<255> path = gif.Put("TEN.BIN", bytes);
  OpenInput(path);
  ASSERT_EQ(GetLoadStatus(), 0);
  for (char byte : bytes) EXPECT_EQ(ReadByte(), static_cast<uint8_t>(byte));
  EXPECT_EQ(GetLoadStatus(), 0);
  EXPECT_EQ(ReadByte(), 0);
  EXPECT_EQ(GetLoadStatus(), kLoadTruncated);
  // Bytes added to the file now are not seen: the twelfth read is the
  // buffer's first byte again, without asking DOS.
  Append(gif, "TEN.BIN", "more");
  EXPECT_EQ(ReadByte(), static_cast<uint8_t>(bytes[0]));
  CloseInput();
}

TEST(InputTest, AFileOfOneBufferIsReadInOneRefillAndTheNextReadMeetsTheEnd) {
  GifPc gif;
  std::string bytes = Numbered(kReadBufferSize);
  OpenInput(gif.Put("FULL.BIN", bytes));
  bool same = true;
  for (std::size_t i = 0; i < kReadBufferSize; ++i)
    same = same && ReadByte() == static_cast<uint8_t>(bytes[i]);
  EXPECT_TRUE(same);
  EXPECT_EQ(GetLoadStatus(), 0);
  EXPECT_EQ(ReadByte(), 0);
  EXPECT_EQ(GetLoadStatus(), kLoadTruncated);
  CloseInput();
}

TEST(InputTest, AfterTheEndTheBufferCountsAsFullUntilDosIsAskedAgain) {
  GifPc gif;
  OpenInput(gif.Put("TEN.BIN", Numbered(10)));
  for (int i = 0; i < 11; ++i) ReadByte();
  ASSERT_EQ(GetLoadStatus(), kLoadTruncated);
  Append(gif, "TEN.BIN", "AB");
  SetLoadStatus(kLoadOk);
  for (std::size_t i = 0; i < kReadBufferSize; ++i) ReadByte();
  // The read after the whole stale buffer asks DOS again, which now has more.
  EXPECT_EQ(ReadByte(), 'A');
  EXPECT_EQ(ReadByte(), 'B');
  EXPECT_EQ(GetLoadStatus(), 0);
  CloseInput();
}

TEST(InputTest, TheFirstReadFillsAWholeBuffer) {
  GifPc gif;
  std::string bytes = Numbered(20000);
  OpenInput(gif.Put("BIG.BIN", bytes));
  EXPECT_EQ(ReadByte(), static_cast<uint8_t>(bytes[0]));
  // The file changes after the first read: the rest of its first 16384 bytes
  // come from the buffer, what follows from the file as it is now.
  std::string changed(20000, 'x');
  gif.Put("BIG.BIN", changed);
  bool fromBuffer = true;
  for (std::size_t i = 1; i < kReadBufferSize; ++i)
    fromBuffer = fromBuffer && ReadByte() == static_cast<uint8_t>(bytes[i]);
  EXPECT_TRUE(fromBuffer);
  EXPECT_EQ(ReadByte(), 'x');
  CloseInput();
}

TEST(InputTest, AnOpenThatFailsLeavesDosErrorCode) {
  GifPc gif;
  OpenInput(Text<255>("D:\\MISSING.GIF"));
  EXPECT_EQ(GetLoadStatus(), 2);
  OpenInput(Text<255>("D:\\NODIR\\A.GIF"));
  EXPECT_EQ(GetLoadStatus(), 3);
  EXPECT_EQ(gif.machine().dos().OpenFileCount(), 0);
}

TEST(InputTest, BlanksAfterTheNameAreNoPartOfIt) {
  GifPc gif;
  gif.Put("A.GIF", "GIF");
  OpenInput(Text<255>("D:\\A.GIF      "));
  EXPECT_EQ(GetLoadStatus(), 0);
  EXPECT_EQ(ReadByte(), 'G');
  CloseInput();
  EXPECT_EQ(gif.machine().dos().OpenFileCount(), 0);
}

TEST(InputTest, WordsAreLittleEndianAndTheStatusHoldsWhatWasLastWritten) {
  GifPc gif;
  OpenInput(gif.Put("W.BIN", std::string("\x20\x03", 2)));
  EXPECT_EQ(ReadWord(), 800);
  SetLoadStatus(kLoadDeclined);
  EXPECT_EQ(GetLoadStatus(), kLoadDeclined);
  EXPECT_EQ(GetLoadStatus(), kLoadDeclined);
  SetLoadStatus(kLoadOk);
  CloseInput();
  EXPECT_EQ(GetLoadStatus(), 0);
  EXPECT_EQ(gif.machine().dos().OpenFileCount(), 0);
}

}  // namespace
