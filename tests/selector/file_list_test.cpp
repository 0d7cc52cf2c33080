// The directory list: order and forms of its entries, what is listed, the
// 200 limit and the parent entry.

#include "selector/file_list.h"

#include "platform/machine/host_drives.h"
#include "selector/selector_state.h"
#include "selector_test_support.h"

namespace selector_test {
namespace {

using selector::BuildFileList;
using testing::ElementsAre;

// BuildFileList leaves its result in the state that Selector() returns, so each test runs Start
// first, which mounts the tree as C: and resets that state.
class FileListTest : public SelectorTest {};

TEST_F(FileListTest, FilesByNameThenDirectoriesByNameThenTheParent) {
  // The host lists "Z1.GIF" before "a.gif"; DOS's upper-case names sort digits
  // first and A.GIF before AB.GIF before A_B.GIF.
  tree.Directory("pics");
  tree.Files("pics", {"zeta.gif", "Z1.GIF", "a.gif", "A_B.GIF", "AB.GIF", "9.gif", "notes.txt"});
  tree.Directory("pics/scans");
  tree.Directory("pics/Alpha");
  tree.Directory("pics/2019");
  // The mask picks files only: SCANS, ALPHA and 2019 do not match it and are listed all the same.
  tree.Directory("pics/frames.gif");  // a directory the mask matches is still a directory
  Start();
  BuildFileList("C:\\PICS\\", "*.GIF");
  // notes.txt fails the mask and frames.gif counts as a directory, which leaves six of the eleven
  // entries as files.
  EXPECT_EQ(selector::Selector().FileCount, 6);
  // The order is that of the character codes: the point (2Eh) comes before B (42h), and B before
  // the underscore (5Fh).
  EXPECT_THAT(ListEntries(),
              ElementsAre(" 9.GIF        ", " A.GIF        ", " AB.GIF       ", " A_B.GIF      ",
                          " Z1.GIF       ", " ZETA.GIF     ", " 2019\\        ", " ALPHA\\       ",
                          " FRAMES.GIF\\  ", " SCANS\\       ", " ..\\          "));
}

TEST_F(FileListTest, TwelveCharacterNamesFillTheirEntries) {
  tree.Directory("pics/12345678.ABC");
  tree.File("pics/ABCDEFGH.GIF");
  Start();
  BuildFileList("C:\\PICS\\", "*.GIF");
  // A blank, twelve characters and the backslash make exactly 14, so a directory with a full 8.3
  // name has no padding left, while a file keeps one blank at the end.
  EXPECT_THAT(ListEntries(), ElementsAre(" ABCDEFGH.GIF ", " 12345678.ABC\\", kParent));
}

TEST_F(FileListTest, ARootHasNoParentEntry) {
  tree.File("A.GIF");
  tree.Directory("empty");
  tree.Directory("one");
  // TWO must not show up in the list of the root, since only the directory itself is read and not
  // what lies below it.
  tree.Directory("one/two");
  Start();
  BuildFileList("C:\\", "*.GIF");
  EXPECT_THAT(ListEntries(),
              ElementsAre(FileEntry("A.GIF"), DirectoryEntry("EMPTY"), DirectoryEntry("ONE")));
  BuildFileList("C:\\EMPTY\\", "*.GIF");
  EXPECT_THAT(ListEntries(), ElementsAre(kParent));
  EXPECT_EQ(selector::Selector().FileCount, 0);
}

TEST_F(FileListTest, AnEmptyRootHasNoEntries) {
  tree.File("README.TXT");
  Start();
  BuildFileList("C:\\", "*.GIF");
  // With no match, no directory and no parent, the count is 0 and FileList[1] holds no entry of
  // this list; only a root can come to this.
  EXPECT_EQ(selector::Selector().EntryCount, 0);
  EXPECT_EQ(selector::Selector().FileCount, 0);
}

TEST_F(FileListTest, AMissingDirectoryListsOnlyTheParent) {
  Start();
  BuildFileList("C:\\GONE\\", "*.GIF");
  // A path that cannot be found gives the same list as an empty directory, so there is still an
  // entry that leads up.
  EXPECT_THAT(ListEntries(), ElementsAre(kParent));
}

TEST_F(FileListTest, HiddenAndReadOnlyFilesAreListedHiddenDirectoriesAndTheLabelAreNot) {
  tree.File("PLAIN.GIF");
  tree.File("LOCKED.GIF", 0444);  // read-only, 21h
  tree.File(".secret.gif");       // hidden, 22h
  tree.Directory(".hidden");      // a hidden directory, 12h
  tree.Directory("SHOWN");
  Start();
  // The label matches the mask by its name, so only its attribute can keep it out of the list.
  Pc().machine().drives().SetVolumeLabel('C', "PICTURESGIF");  // PICTURES.GIF, 08h
  BuildFileList("C:\\", "*.GIF");
  // This stops the test before the indexing and the begin() + 3 below, which need at least three
  // entries.
  ASSERT_EQ(selector::Selector().FileCount, 3);
  std::vector<std::string> entries = ListEntries();
  EXPECT_EQ(entries[0], FileEntry("LOCKED.GIF"));
  EXPECT_EQ(entries[1], FileEntry("PLAIN.GIF"));
  // A name with a leading point has no 8.3 form, so the file is listed, and sorted, under its
  // alias.
  EXPECT_EQ(entries[2], FileEntry("SECRET~1.GIF"));
  EXPECT_THAT(std::vector(entries.begin() + 3, entries.end()),
              ElementsAre(DirectoryEntry("SHOWN")));
}

TEST_F(FileListTest, TheFirst200FilesByDosNameAreListedWithoutDirectories) {
  // The host's bytes put every B*.GIF before any a*.gif; DOS gives its
  // entries in the order of their DOS names, so the 200 kept are A000..A124
  // and B000..B074, whichever the host lists first.
  tree.Directory("many/sub");
  // These make 250 matching files, 50 more than fit: all 125 of the A names and then 75 of the B
  // names, which ends at B074.
  for (int i = 0; i < 125; ++i) {
    char upper[16], lower[16];
    snprintf(upper, sizeof upper, "B%03d.GIF", i);
    snprintf(lower, sizeof lower, "a%03d.gif", i);
    tree.File("many/" + std::string(upper));
    tree.File("many/" + std::string(lower));
  }
  Start();
  BuildFileList("C:\\MANY\\", "*.GIF");
  ASSERT_EQ(selector::Selector().FileCount, 200);
  // The parent comes on top of the 200, so the list must have room for 201 entries. SUB finds no
  // place once the files have filled the limit.
  ASSERT_EQ(selector::Selector().EntryCount, 201);
  std::vector<std::string> entries = ListEntries();
  EXPECT_EQ(entries[0], FileEntry("A000.GIF"));
  EXPECT_EQ(entries[124], FileEntry("A124.GIF"));
  EXPECT_EQ(entries[125], FileEntry("B000.GIF"));
  EXPECT_EQ(entries[199], FileEntry("B074.GIF"));
  EXPECT_EQ(entries[200], kParent);
}

TEST_F(FileListTest, DirectoriesAreCutWhereTheTotalReaches200) {
  // Numbers from 1000 up all have four digits, so the order of the names is also the order of the
  // numbers.
  for (int i = 0; i < 150; ++i) tree.File("F" + std::to_string(1000 + i) + ".GIF");
  for (int i = 0; i < 80; ++i) tree.Directory("D" + std::to_string(1000 + i));
  Start();
  BuildFileList("C:\\", "*.GIF");
  EXPECT_EQ(selector::Selector().FileCount, 150);
  // The 150 files leave room for 50 of the 80 directories, D1000 to D1049; a root adds no parent
  // to the 200.
  ASSERT_EQ(selector::Selector().EntryCount, 200);
  // FileList counts from 1, so the first directory after 150 files is entry 151.
  EXPECT_EQ(selector::Selector().FileList[151].View(), DirectoryEntry("D1000"));
  EXPECT_EQ(selector::Selector().FileList[200].View(), DirectoryEntry("D1049"));
}

TEST_F(FileListTest, FiveThousandFilesListTheFirst200) {
  for (int i = 0; i < 5000; ++i) tree.File("F" + std::to_string(10000 + i) + ".GIF");
  Start();
  BuildFileList("C:\\", "*.GIF");
  ASSERT_EQ(selector::Selector().EntryCount, 200);
  EXPECT_EQ(selector::Selector().FileList[1].View(), FileEntry("F10000.GIF"));
  EXPECT_EQ(selector::Selector().FileList[200].View(), FileEntry("F10199.GIF"));
}

TEST_F(FileListTest, EveryBuildStartsAfresh) {
  tree.Files("", {"A.GIF", "B.GIF", "C.GIF"});
  tree.Directory("sub");
  tree.File("sub/D.GIF");
  Start();
  BuildFileList("C:\\", "*.GIF");
  BuildFileList("C:\\SUB\\", "*.GIF");
  // The first build left four entries, A, B, C and SUB; any count carried over from it would show
  // here as extra entries.
  EXPECT_THAT(ListEntries(), ElementsAre(FileEntry("D.GIF"), kParent));
}

}  // namespace
}  // namespace selector_test
