// The selector path: blanks, the closing backslash, entering directories and
// changing drive, and the drive probe.

#include "selector/selector_path.h"

#include "platform/machine/dos_kernel.h"
#include "platform/memory.h"
#include "selector_test_support.h"

namespace selector_test {
namespace {

using selector::AddBackslash;
using selector::Blanks;
using selector::ChangeDrive;
using selector::DriveReady;
using selector::EnterDirectory;

TEST(Blanks, GivesNBlanksAndNothingForZeroOrLess) {
  EXPECT_EQ(Blanks(3), "   ");
  EXPECT_EQ(Blanks(0), "");
  EXPECT_EQ(Blanks(-5), "");
  // A count above 255 is capped at the longest string and does not wrap round, which would give
  // 300 - 256 = 44 blanks.
  EXPECT_EQ(Blanks(300).Length(), 255u);
}

TEST(AddBackslash, OnlyBelowARoot) {
  struct Case {
    const char* path;
    const char* expected;
  };
  // Nothing checks for a backslash that is already there: the last case ends up with two, so a
  // path below the root must be closed only once.
  for (Case c : {Case{"C:\\", "C:\\"}, Case{"C:", "C:"}, Case{"", ""},
                 Case{"C:\\PICS", "C:\\PICS\\"}, Case{"C:\\PICS\\", "C:\\PICS\\\\"}}) {
    Text<79> path = c.path;
    AddBackslash(path);
    EXPECT_EQ(path, c.expected) << c.path;
  }
}

TEST(EnterDirectory, GoesDownByTheNameAndUpByTheParent) {
  struct Case {
    std::string path, name, expected;
  };
  const std::string deep = "C:\\" + std::string(63, 'X');  // 66 characters
  // The names carry the backslash they have in the list, so the new path is closed without a call
  // to AddBackslash. In the last case 67 + 13 = 80 is one more than Text<79> holds, and the path
  // stays as it was.
  const std::vector<Case> cases = {Case{"C:\\PICS\\GIF\\", "..\\", "C:\\PICS\\"},
                                   Case{"C:\\PICS\\", "..\\", "C:\\"},
                                   Case{"C:\\", "SCANS\\", "C:\\SCANS\\"},
                                   Case{"C:\\PICS\\", "12345678.ABC\\", "C:\\PICS\\12345678.ABC\\"},
                                   // 66 + 13 fits exactly; a name that would be cut is not entered.
                                   Case{deep, "12345678.ABC\\", deep + "12345678.ABC\\"},
                                   Case{deep + "X", "12345678.ABC\\", deep + "X"}};
  for (const Case& c : cases) {
    Text<79> path = std::string_view(c.path);
    EnterDirectory(path, std::string_view(c.name));
    EXPECT_EQ(path, c.expected) << c.path << " + " << c.name;
  }
}

class DriveTest : public SelectorTest {};

TEST_F(DriveTest, ChangeDriveTakesDosCurrentDirectoryOfTheDrive) {
  tree.Directory("pics/gif");
  tree.Directory("d");
  // The start directory becomes the current directory of C:, while D: stands at its root.
  Start("pics/gif", {{'D', tree.Path("d")}});
  Text<79> path = "C:\\";
  ChangeDrive(path, 'D');
  EXPECT_EQ(path, "D:\\");
  // The directory comes from DOS and not from an earlier value of the path, which began here as
  // the bare root of C:.
  ChangeDrive(path, 'C');
  EXPECT_EQ(path, "C:\\PICS\\GIF\\");
}

TEST_F(DriveTest, ADriveThatCannotBeReadKeepsThePath) {
  // E: is not a drive (15); F: stands on a directory that is not there (21).
  Start("", {{'F', tree.Path("missing")}});
  // The path differs from what a change to C: would give here, so a path that was rebuilt instead
  // of kept would be noticed.
  Text<79> path = "C:\\PICS\\";
  ChangeDrive(path, 'E');
  EXPECT_EQ(path, "C:\\PICS\\");
  ChangeDrive(path, 'F');
  EXPECT_EQ(path, "C:\\PICS\\");
  EXPECT_FALSE(DriveReady("E:\\"));
  EXPECT_FALSE(DriveReady("F:\\"));
  EXPECT_TRUE(DriveReady("C:\\"));
}

TEST_F(DriveTest, AnExistingProbeFileCountsAsReadyAndIsClosed) {
  tree.File("__DUMMY_.KKK");
  Start();
  EXPECT_TRUE(DriveReady("C:\\"));
  // The probe file exists and can be opened, so a handle left open by DriveReady would be counted
  // here.
  EXPECT_EQ(Pc().machine().dos().OpenFileCount(), 0);
}

// Bits 6 and 7 of the equipment word hold the number of diskette drives less one: 0031h means one
// drive, 0071h two and 00F1h four.
struct SingleDriveCase {
  uint16_t equipment;
  char letter;
  uint8_t expected;  // the byte at 0000:0504h, which starts as 55h
};

class SingleDriveByteTest : public SelectorTest,
                            public testing::WithParamInterface<SingleDriveCase> {};

TEST_P(SingleDriveByteTest, IsSetBeforeTheProbeOnOneDisketteDrive) {
  const SingleDriveCase& c = GetParam();
  Start("", {}, c.equipment);
  *memory::Far(0x0000, 0x0504) = 0x55;
  // The array is a writable copy of the literal, so the letter of the case can replace the
  // question mark.
  char root[] = "?:\\";
  root[0] = c.letter;
  // The result is ignored, as A: and B: are not mounted here; only the byte matters.
  DriveReady(root);
  EXPECT_EQ(*memory::Far(0x0000, 0x0504), c.expected);
}

// With one drive the byte tells which letter it stands for, 0 for A: and 1 for B:. A value of 55h
// shows that the byte was not touched, as for C: or with several drives.
INSTANTIATE_TEST_SUITE_P(Drives, SingleDriveByteTest,
                         testing::Values(SingleDriveCase{0x0031, 'B', 1},
                                         SingleDriveCase{0x0031, 'A', 0},
                                         SingleDriveCase{0x0031, 'C', 0x55},
                                         SingleDriveCase{0x0071, 'B', 0x55},  // two diskette drives
                                         SingleDriveCase{0x00F1, 'A', 0x55}));

}  // namespace
}  // namespace selector_test
