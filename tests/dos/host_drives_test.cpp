/*
 * Checks how a machine's DOS drives map onto host directories: DOS paths are resolved to host
 * entries, host paths are named back as DOS paths, and the current directory is read as a DOS
 * program would read it. A test lays out a temporary tree, starts a machine over it and compares
 * the answers. The dos:: calls take no machine argument, so they need one that is alive.
 */
#include "platform/machine/host_drives.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "dos_test_support.h"

namespace pc {
namespace {

using dos_test::AsAnUnprivilegedUser;
using dos_test::DosPc;
using dos_test::TempTree;

// The host path a DOS path leads to, or its error as "error N".
std::string Resolved(const HostDrives& drives, const std::string& dosPath) {
  HostPlace place;
  uint16_t error = drives.ResolvePath(dosPath, place);
  // The place is read only on success. Errors become text so that one expected string can stand
  // for either outcome: 2 when just the last name is missing, 3 when a directory on the way to it
  // is.
  return error == dos::kOk ? place.hostPath : "error " + std::to_string(error);
}

class HostDrivesTest : public testing::Test {
 protected:
  HostDrivesTest() {
    tree_.File("a.gif");
    tree_.Directory("Sub/deeper");
    tree_.File("Sub/b.gif");
    tree_.File("long name.gif");
    tree_.Directory("photos");
    tree_.Directory("usb");
    tree_.File("usb/c.gif");
  }
  std::string Host(const std::string& relative) const { return tree_.Path(relative); }

  TempTree tree_;
};

TEST_F(HostDrivesTest, DosPathsLeadToTheirHostEntries) {
  // The start directory lies inside C:, so it becomes C:'s current directory and B.GIF means
  // C:\SUB\B.GIF; D: begins at its own root.
  DosPc pc(tree_.root(), {.drives = {{'D', Host("usb")}}, .startDirectory = Host("Sub")});
  struct {
    const char* dosPath;
    std::string expected;
  } cases[] = {
      {"C:\\A.GIF", Host("a.gif")},
      {"C:\\A.GIF ", Host("a.gif")},  // the selector's trailing blank
      {"c:\\sub\\b.gif", Host("Sub/b.gif")},
      {"C:/SUB/B.GIF", Host("Sub/b.gif")},
      {"C:\\LONGNA~1.GIF", Host("long name.gif")},
      {"C:\\SUB\\..\\A.GIF", Host("a.gif")},
      {"C:\\SUB\\.\\DEEPER\\..\\B.GIF", Host("Sub/b.gif")},
      {"B.GIF", Host("Sub/b.gif")},    // relative to C:'s current directory
      {"C:B.GIF", Host("Sub/b.gif")},  // the same, with the drive
      {"..\\A.GIF", Host("a.gif")},
      {"\\A.GIF", Host("a.gif")},  // the root of the current drive
      {"D:\\C.GIF", Host("usb/c.gif")},
      {"D:C.GIF", Host("usb/c.gif")},
      {"C:\\", tree_.root()},
      {"C:\\NOSUCH.GIF", "error 2"},
      {"C:\\SUB\\NOSUCH.GIF", "error 2"},
      {"C:\\NOSUCH\\A.GIF", "error 3"},
      {"C:\\A.GIF\\X.GIF", "error 3"},  // a file is no directory
      {"C:\\..\\A.GIF", "error 3"},     // nothing above the root
      {"D:\\..\\A.GIF", "error 3"},
      {"C:\\SUB\\\\B.GIF", "error 3"},
      {"C:\\long name.gif", "error 2"},  // only the 8.3 name leads there
      {"C:\\A*.GIF", "error 2"},
      {"Q:\\A.GIF", "error 15"},
      {"A:\\A.GIF", "error 15"},
      {"1:\\A.GIF", "error 15"},
  };
  for (const auto& c : cases) EXPECT_EQ(Resolved(pc.drives(), c.dosPath), c.expected) << c.dosPath;
}

TEST_F(HostDrivesTest, ADriveWhoseDirectoryIsMissingIsNotReady) {
  DosPc pc(tree_.root(), {.drives = {{'D', Host("gone")}, {'E', Host("a.gif")}, {'F', ""}}});
  // A drive that was given but has no directory behind it, whether the path is missing or names a
  // file, still counts as a drive: error 21, not the 15 of an unknown letter.
  EXPECT_EQ(Resolved(pc.drives(), "D:\\__DUMMY_.KKK"), "error 21");
  EXPECT_EQ(Resolved(pc.drives(), "E:\\__DUMMY_.KKK"), "error 21");
  EXPECT_EQ(Resolved(pc.drives(), "F:\\__DUMMY_.KKK"), "error 15");
}

TEST_F(HostDrivesTest, CurrentDirectoriesAreAsDosGivesThem) {
  tree_.Directory("photos/Summer Holidays 2024");
  DosPc pc(tree_.root(),
           {.drives = {{'D', Host("usb")}}, .startDirectory = Host("photos/Summer Holidays 2024")});
  struct {
    // Counted from 1 for A:, with 0 for the current drive: 3 is C:, 4 is D:, and 27 lies past Z:.
    uint8_t drive;
    uint16_t error;
    const char* directory;
  } cases[] = {
      {0, dos::kOk, "PHOTOS\\SUMMER~1"},
      {3, dos::kOk, "PHOTOS\\SUMMER~1"},
      {4, dos::kOk, ""},
      {1, dos::kInvalidDrive, "?"},
      {5, dos::kInvalidDrive, "?"},
      {27, dos::kInvalidDrive, "?"},
  };
  for (const auto& c : cases) {
    // The mark shows that a refused call leaves the buffer alone; a successful one writes the path
    // without drive or leading backslash, so a root reads as an empty string.
    char directory[64] = "?";
    EXPECT_EQ(dos::GetCurrentDirectory(c.drive, directory), c.error) << int{c.drive};
    EXPECT_STREQ(directory, c.directory) << int{c.drive};
  }
  EXPECT_EQ(dos::GetCurrentDrive(), 2);
}

TEST_F(HostDrivesTest, TheHostRootIsCOfADefaultMachine) {
  frontend::ScriptedPc pc({.startDirectory = tree_.root()});
  const HostDrives& drives = pc.machine().drives();
  EXPECT_EQ(drives.RootOf(2), "/");
  std::optional<std::string> path = drives.DosPathOf(Host("long name.gif"));
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(Resolved(drives, *path), Host("long name.gif"));
  char directory[64];
  ASSERT_EQ(dos::GetCurrentDirectory(0, directory), dos::kOk);
  EXPECT_EQ(drives.DosPathOf(tree_.root()), "C:\\" + std::string(directory));
}

TEST_F(HostDrivesTest, AStartDirectoryTooLongForDosBecomesTheRootOfC) {
  std::string deep;  // DIRECT~1\DIRECT~1\... : 71 characters for DOS
  // Each directory is alone in its parent, so its 8.3 name ends in ~1: eight names of 8 characters
  // and 7 separators make 71, more than the 63 that fit a 64-byte buffer.
  for (int level = 1; level <= 8; ++level)
    deep += (level > 1 ? "/" : "") + ("directory " + std::to_string(level));
  tree_.Directory(deep);
  tree_.File(deep + "/picture.gif");
  DosPc pc(tree_.root(), {.startDirectory = Host(deep)});
  char directory[64] = "unchanged";
  ASSERT_EQ(dos::GetCurrentDirectory(0, directory), dos::kOk);
  EXPECT_STREQ(directory, "");
  EXPECT_EQ(Resolved(pc.drives(), "C:\\PICTURE.GIF"), Host(deep + "/picture.gif"));
  EXPECT_EQ(pc.drives().DosPathOf(Host(deep + "/picture.gif")), "C:\\PICTURE.GIF");
  EXPECT_EQ(Resolved(pc.drives(), "C:\\..\\A.GIF"), "error 3");
}

// A directory deeper than the host's paths reach (PATH_MAX), made and
// entered one level at a time, the process's own while it lives, and taken
// down the same way.
class DeepDirectory {
 public:
  DeepDirectory(const std::string& parent, int levels) : back_(open(".", O_PATH | O_CLOEXEC)) {
    if (chdir(parent.c_str()) != 0) return;
    // Each step names one level relative to the last, so no call sees the whole path; made_ counts
    // the levels both created and entered, which the destructor climbs out of and removes.
    for (; made_ < levels && mkdir(kName.c_str(), 0755) == 0 && chdir(kName.c_str()) == 0;
         ++made_) {
    }
  }
  ~DeepDirectory() {
    unlink("picture.gif");
    for (; made_ > 0 && chdir("..") == 0 && rmdir(kName.c_str()) == 0; --made_) {
    }
    if (fchdir(back_) != 0) ADD_FAILURE() << "cannot go back to the tests' directory";
    close(back_);
  }
  DeepDirectory(const DeepDirectory&) = delete;
  DeepDirectory& operator=(const DeepDirectory&) = delete;

  int made() const { return made_; }

 private:
  // 25 levels of 200 bytes and a slash come to 5025, past a PATH_MAX of 4096, while one name stays
  // under the usual limit of 255.
  inline static const std::string kName = std::string(200, 'd');
  int back_;
  int made_ = 0;
};

TEST_F(HostDrivesTest, AStartDirectoryLongerThanTheHostResolvesBecomesTheRootOfC) {
  // Declared before the machines and after tree_, so it is taken down when they are gone and
  // before the tree is removed.
  DeepDirectory deep(tree_.root(), 25);  // over 5000 bytes of path
  ASSERT_EQ(deep.made(), 25);
  std::ofstream("picture.gif") << "GIF89a";
  char cwd[PATH_MAX];
  ASSERT_EQ(getcwd(cwd, sizeof cwd), nullptr);  // as the launcher finds it
  {
    DosPc pc(tree_.root(), {.startDirectory = "."});
    char directory[64] = "unchanged";
    ASSERT_EQ(dos::GetCurrentDirectory(0, directory), dos::kOk);
    EXPECT_STREQ(directory, "");
    EXPECT_EQ(DosPc::Find("C:\\*.*", 0x10), std::vector<std::string>{"PICTURE.GIF"});
    // The start directory has no usable absolute path, so C: is rooted at "." and its host paths
    // hold only while the process stays in that directory.
    EXPECT_EQ(Resolved(pc.drives(), "C:\\PICTURE.GIF"), "./picture.gif");
    EXPECT_EQ(Resolved(pc.drives(), "C:\\..\\A.GIF"), "error 3");
  }
  TempTree elsewhere;  // a C: that the start directory lies outside
  DosPc pc(elsewhere.root(), {.startDirectory = "."});
  EXPECT_EQ(pc.drives().RootOf(2), elsewhere.root());
}

TEST_F(HostDrivesTest, AStartDirectoryOutsideCLeavesCAtItsRoot) {
  TempTree elsewhere;
  DosPc pc(tree_.root(), {.startDirectory = elsewhere.root()});
  char directory[64] = "unchanged";
  ASSERT_EQ(dos::GetCurrentDirectory(0, directory), dos::kOk);
  EXPECT_STREQ(directory, "");
  EXPECT_EQ(pc.drives().RootOf(2), tree_.root());
}

TEST_F(HostDrivesTest, DosPathOfNamesAHostFileOnTheDriveMountedDeepest) {
  // usb is also a directory of C:, yet its file is named on D:, whose root is nearer to it.
  DosPc pc(tree_.root(), {.drives = {{'D', Host("usb")}}});
  EXPECT_EQ(pc.drives().DosPathOf(Host("long name.gif")), "C:\\LONGNA~1.GIF");
  EXPECT_EQ(pc.drives().DosPathOf(Host("Sub/b.gif")), "C:\\SUB\\B.GIF");
  EXPECT_EQ(pc.drives().DosPathOf(Host("Sub/../Sub//b.gif")), "C:\\SUB\\B.GIF");
  EXPECT_EQ(pc.drives().DosPathOf(Host("usb/c.gif")), "D:\\C.GIF");
  EXPECT_EQ(pc.drives().DosPathOf(Host("Sub")), "C:\\SUB");
  EXPECT_EQ(pc.drives().DosPathOf(tree_.root()), "C:\\");
  EXPECT_EQ(pc.drives().DosPathOf(Host("nosuch.gif")), std::nullopt);
  EXPECT_EQ(pc.drives().DosPathOf("/"), std::nullopt);  // outside every drive
}

TEST_F(HostDrivesTest, TheCurrentDirectoryNeedsNoListingOfTheDirectoriesAbove) {
  tree_.Directory("locked/mine");
  tree_.File("locked/mine/d.gif");
  // Started before the chmod, while the directories can still be listed.
  DosPc pc(tree_.root(), {.startDirectory = Host("locked/mine")});
  chmod(Host("locked").c_str(), 0111);  // may be passed through, not listed
  // Permission bits do not hold root back, so the checks run as another user.
  AsAnUnprivilegedUser(tree_, [&] {
    EXPECT_EQ(Resolved(pc.drives(), "C:\\LOCKED\\MINE\\D.GIF"), Host("locked/mine/d.gif"));
    EXPECT_EQ(Resolved(pc.drives(), "D.GIF"), Host("locked/mine/d.gif"));
    // OTHER is not on the way to the current directory, so finding it takes a listing, which is
    // denied: error 5 rather than 3.
    EXPECT_EQ(Resolved(pc.drives(), "C:\\LOCKED\\OTHER\\D.GIF"), "error 5");
  });
}

}  // namespace
}  // namespace pc
