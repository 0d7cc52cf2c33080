// Open, read and close through DOS handles.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "dos_test_support.h"

namespace pc {
namespace {

using dos_test::DosPc;
using dos_test::TempTree;

// Opens, reads and closes host files through the dos:: calls, checking error codes, byte counts
// and handle numbers. The calls name no machine: they reach the current one, here pc_, so each
// test starts with no files open. A handle from Open goes on to Read and Close, and several tests
// end by checking that OpenFileCount is back to 0, so what they open they have to close first.
class FilesTest : public testing::Test {
 protected:
  FilesTest() {
    tree_.File("small.gif", "GIF89a");
    tree_.File("locked.gif", "GIF87a", 0444);
    tree_.Directory("folder");
    // Nobody has the other end open, so a host open for reading that blocks would hang the test
    // instead of failing it.
    tree_.Fifo("pipe.gif");
    tree_.Socket("socket");
  }

  // Has to stay above pc_: members are destroyed in reverse order, so the tree goes only after the
  // PC that stands on it.
  TempTree tree_;
  // /dev as D: gives real device nodes without the root's rights needed to make them.
  DosPc pc_{tree_.root(), {.drives = {{'D', "/dev"}}}};
};

TEST_F(FilesTest, ReadsAFileToItsEnd) {
  std::string contents;
  // The cast keeps the low byte, and as 7 is odd, 256 steps give all 256 byte values: zeros, line
  // ends and Ctrl-Z must come through unchanged.
  for (int i = 0; i < 40000; ++i) contents += static_cast<char>(i * 7);
  tree_.File("big.gif", contents);
  uint16_t handle = 0;
  ASSERT_EQ(dos::Open("C:\\BIG.GIF", dos::kReadOnlyAccess, handle), dos::kOk);
  EXPECT_EQ(handle, DosKernel::kStandardHandles);
  std::string read;
  std::vector<uint16_t> counts;
  uint8_t buffer[16384];
  uint16_t count = 0;
  do {
    ASSERT_EQ(dos::Read(handle, buffer, sizeof buffer, count), dos::kOk);
    counts.push_back(count);
    read.append(reinterpret_cast<char*>(buffer), count);
  } while (count > 0);
  // 40000 - 2 * 16384 = 7232; the end shows as a count of 0 with kOk, not as an error.
  EXPECT_EQ(counts, (std::vector<uint16_t>{16384, 16384, 7232, 0}));
  EXPECT_EQ(read, contents);
  EXPECT_EQ(dos::Read(handle, buffer, sizeof buffer, count), dos::kOk);  // still at the end
  EXPECT_EQ(count, 0);
  EXPECT_EQ(dos::Close(handle), dos::kOk);
  EXPECT_EQ(pc_.dos().OpenFileCount(), 0);
}

// LOCKED.GIF must be refused for writing even when the tests run as root, whom the host would let
// write, so its mode bits have to decide.
TEST_F(FilesTest, OpenGivesDosErrors) {
  struct {
    const char* name;
    uint8_t accessMode;
    uint16_t error;
  } cases[] = {
      {"C:\\SMALL.GIF", dos::kReadOnlyAccess, dos::kOk},
      {"C:\\SMALL.GIF", dos::kWriteOnlyAccess, dos::kOk},
      {"C:\\SMALL.GIF", dos::kReadWriteAccess, dos::kOk},
      {"C:\\SMALL.GIF", 3, dos::kInvalidAccessCode},
      {"C:\\SMALL.GIF", 0x40, dos::kInvalidAccessCode},
      {"C:\\LOCKED.GIF", dos::kReadOnlyAccess, dos::kOk},
      {"C:\\LOCKED.GIF", dos::kReadWriteAccess, dos::kAccessDenied},
      {"C:\\LOCKED.GIF", dos::kWriteOnlyAccess, dos::kAccessDenied},
      {"C:\\FOLDER", dos::kReadOnlyAccess, dos::kAccessDenied},
      {"C:\\FOLDER\\..", dos::kReadOnlyAccess, dos::kAccessDenied},
      {"C:\\PIPE.GIF", dos::kReadOnlyAccess, dos::kAccessDenied},  // and at once
      {"C:\\SOCKET", dos::kReadOnlyAccess, dos::kAccessDenied},
      {"D:\\NULL", dos::kReadOnlyAccess, dos::kAccessDenied},
      {"D:\\TTY", dos::kReadWriteAccess, dos::kAccessDenied},
      {"C:\\NOSUCH.GIF", dos::kReadOnlyAccess, dos::kFileNotFound},
      {"C:\\NOSUCH\\SMALL.GIF", dos::kReadOnlyAccess, dos::kPathNotFound},
      {"C:\\__DUMMY_.KKK", dos::kReadWriteAccess, dos::kFileNotFound},
      {"Q:\\__DUMMY_.KKK", dos::kReadWriteAccess, dos::kInvalidDrive},
  };
  for (const auto& c : cases) {
    uint16_t handle = 0;
    EXPECT_EQ(dos::Open(c.name, c.accessMode, handle), c.error)
        << c.name << " mode " << int{c.accessMode};
    if (c.error == dos::kOk) {
      EXPECT_EQ(dos::Close(handle), dos::kOk);
    }
  }
  EXPECT_EQ(pc_.dos().OpenFileCount(), 0);
}

TEST_F(FilesTest, AWriteOnlyHandleCannotBeRead) {
  uint16_t handle = 0;
  ASSERT_EQ(dos::Open("C:\\SMALL.GIF", dos::kWriteOnlyAccess, handle), dos::kOk);
  uint8_t buffer[8];
  // Not 0, so that the check below shows the failed Read setting it.
  uint16_t count = 99;
  EXPECT_EQ(dos::Read(handle, buffer, sizeof buffer, count), dos::kAccessDenied);
  EXPECT_EQ(count, 0);
  dos::Close(handle);
}

TEST_F(FilesTest, AFileThatVanishedIsNotFound) {
  dos::FindData found{};
  ASSERT_EQ(dos::FindFirst("C:\\SMALL.GIF", 0, found), dos::kOk);
  std::filesystem::remove(tree_.Path("small.gif"));
  uint16_t handle = 0;
  EXPECT_EQ(dos::Open((std::string("C:\\") + found.name).c_str(), 0, handle), dos::kFileNotFound);
}

TEST_F(FilesTest, FifteenFilesFitAndALeakShows) {
  std::vector<uint16_t> handles;
  for (int i = 0; i < 15; ++i) {
    uint16_t handle = 0;
    ASSERT_EQ(dos::Open("C:\\SMALL.GIF", 0, handle), dos::kOk) << i;
    handles.push_back(handle);
  }
  EXPECT_EQ(handles.front(), 5);
  EXPECT_EQ(handles.back(), 19);
  EXPECT_EQ(pc_.dos().OpenFileCount(), 15);
  uint16_t handle = 0;
  EXPECT_EQ(dos::Open("C:\\SMALL.GIF", 0, handle), dos::kTooManyOpenFiles);

  EXPECT_EQ(dos::Close(handles[3]), dos::kOk);
  ASSERT_EQ(dos::Open("C:\\SMALL.GIF", 0, handle), dos::kOk);
  EXPECT_EQ(handle, handles[3]);  // the lowest free handle again
  // Closes all fifteen, since the reopened file took the number still listed at index 3, which is
  // 8.
  for (uint16_t h : handles) dos::Close(h);
  EXPECT_EQ(pc_.dos().OpenFileCount(), 0);
}

TEST_F(FilesTest, BadHandlesAreRefused) {
  uint16_t handle = 0;
  ASSERT_EQ(dos::Open("C:\\SMALL.GIF", 0, handle), dos::kOk);
  ASSERT_EQ(dos::Close(handle), dos::kOk);
  uint8_t buffer[4];
  uint16_t count = 0;
  // In turn: one just closed, the last handle there can be but not open, the first past it, and
  // the largest value.
  for (uint16_t bad : {handle, uint16_t{19}, uint16_t{20}, uint16_t{0xFFFF}}) {
    EXPECT_EQ(dos::Close(bad), dos::kInvalidHandle) << bad;
    EXPECT_EQ(dos::Read(bad, buffer, sizeof buffer, count), dos::kInvalidHandle) << bad;
  }
}

TEST_F(FilesTest, ExtendedBreakStartsAsSetUp) {
  for (bool on : {false, true}) {
    // Becomes the current machine in place of pc_, so the calls below act on it.
    DosPc pc(tree_.root(), {.extendedBreak = on});
    EXPECT_EQ(dos::GetExtendedBreak(), on);
    dos::SetExtendedBreak(!on);
    EXPECT_EQ(dos::GetExtendedBreak(), !on);
  }
}

}  // namespace
}  // namespace pc
