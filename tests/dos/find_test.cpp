// Find first and next.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

#include "dos_test_support.h"

namespace pc {
namespace {

using dos_test::AsAnUnprivilegedUser;
using dos_test::DosPc;
using dos_test::TempTree;
using Names = std::vector<std::string>;

// Searches host directories through dos::FindFirst and dos::FindNext, checking which entries turn
// up, in what order, and with what attributes, size and date. FindFirst fills a FindData that the
// caller owns, and FindNext goes on from the same record, so each search needs its own.
// DosPc::Find runs such a pair to its end and gives the names alone; tests that check error codes
// or other fields call the pair themselves.
constexpr uint8_t kAll = 0x3F;
constexpr uint8_t kDirectories = dos::kDirectory;
constexpr uint8_t kHiddenDirectories = dos::kDirectory | dos::kHidden;

class FindTest : public testing::Test {
 protected:
  FindTest() {
    tree_.File("b.gif", "12345");
    tree_.File("a.gif");
    tree_.File("readme");
    tree_.File("photo.jpg");
    tree_.File("locked.gif", "", 0444);
    tree_.File(".hidden.gif");
    tree_.Directory("Pics/inner");
    tree_.Directory(".git");
    // Comes after Pics/inner has made Pics: File makes no directories, and a write into a missing
    // one would fail unnoticed.
    tree_.File("Pics/x.gif");
  }
  // Asks with kAll so that no entry is held back for its attributes. Meant for plain names, as
  // only the first match is looked at.
  uint8_t AttributeOf(const std::string& pattern) {
    dos::FindData found{};
    EXPECT_EQ(dos::FindFirst(pattern.c_str(), kAll, found), dos::kOk) << pattern;
    return found.attribute;
  }

  TempTree tree_;
  DosPc pc_{tree_.root()};
};

// Each search hands out its entries in the order of their DOS names.
TEST_F(FindTest, PatternsAndAttributesPickTheEntries) {
  // Hidden entries and directories come only when their bits are asked for, and .git, being both,
  // needs both. The read-only bit holds nothing back, so LOCKED.GIF turns up at 0. A pattern
  // without an extension matches only names without one, so * finds README alone. The dot entries
  // show in PICS but not in the root.
  struct {
    const char* pattern;
    uint8_t attributes;
    Names names;
  } cases[] = {
      {"C:\\*.GIF", 0, {"A.GIF", "B.GIF", "LOCKED.GIF"}},
      {"C:\\*.GIF", dos::kReadOnly | dos::kArchive, {"A.GIF", "B.GIF", "LOCKED.GIF"}},
      {"C:\\*.GIF", dos::kHidden, {"A.GIF", "B.GIF", "HIDDEN~1.GIF", "LOCKED.GIF"}},
      {"C:\\*.*", 0, {"A.GIF", "B.GIF", "LOCKED.GIF", "PHOTO.JPG", "README"}},
      {"C:\\*", 0, {"README"}},
      {"C:\\?.GIF", 0, {"A.GIF", "B.GIF"}},
      {"C:\\*.*", kDirectories, {"A.GIF", "B.GIF", "LOCKED.GIF", "PHOTO.JPG", "PICS", "README"}},
      {"C:\\*.*",
       kHiddenDirectories,
       {"A.GIF", "B.GIF", "GIT~1", "HIDDEN~1.GIF", "LOCKED.GIF", "PHOTO.JPG", "PICS", "README"}},
      {"C:\\PICS\\*.*", kDirectories, {".", "..", "INNER", "X.GIF"}},
      {"C:\\PICS\\*.GIF", kDirectories, {"X.GIF"}},
      {"C:\\PICS\\*.*", 0, {"X.GIF"}},
      {"c:\\pics\\*.gif ", 0, {"X.GIF"}},
      {"PICS\\*.GIF", 0, {"X.GIF"}},
      {"C:\\PICS", kDirectories, {"PICS"}},
      {"C:\\PICS", 0, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DosPc::Find(c.pattern, c.attributes), c.names)
        << c.pattern << " attributes " << int{c.attributes};
  }
}

TEST_F(FindTest, AttributesComeFromTheHost) {
  // Files carry the archive bit and directories do not; hidden comes from the leading dot of the
  // host name, read-only from mode 0444.
  struct {
    const char* pattern;
    uint8_t attribute;
  } cases[] = {
      {"C:\\A.GIF", dos::kArchive},
      {"C:\\LOCKED.GIF", dos::kArchive | dos::kReadOnly},
      {"C:\\HIDDEN~1.GIF", dos::kArchive | dos::kHidden},
      {"C:\\PICS", dos::kDirectory},
      {"C:\\GIT~1", dos::kDirectory | dos::kHidden},
      {"C:\\PICS\\.", dos::kDirectory},
      {"C:\\PICS\\..", dos::kDirectory},
  };
  for (const auto& c : cases) EXPECT_EQ(AttributeOf(c.pattern), c.attribute) << c.pattern;
}

TEST_F(FindTest, SizeTimeAndDateComeFromTheHost) {
  struct tm local {};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 6 - 1;
  local.tm_mday = 15;
  local.tm_hour = 13;
  local.tm_min = 45;
  local.tm_sec = 31;
  // Leaves summer time to mktime; a fixed 0 could move the June hour by one in some zones.
  local.tm_isdst = -1;
  struct timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, tree_.Path("b.gif").c_str(), times, 0), 0);
  dos::FindData found{};
  ASSERT_EQ(dos::FindFirst("C:\\B.GIF", 0, found), dos::kOk);
  EXPECT_EQ(found.size, 5u);
  // DOS counts years from 1980 and seconds in twos: 2024 gives 44, and 31 seconds give 15, the odd
  // second lost.
  EXPECT_EQ(found.date, (44 << 9) | (6 << 5) | 15);
  EXPECT_EQ(found.time, (13 << 11) | (45 << 5) | 15);
}

TEST_F(FindTest, SearchesThatFindNothing) {
  // Wildcards that match nothing give kNoMoreFiles, while a missing plain name gives
  // kFileNotFound. A file used as a directory, as A.GIF is here, counts as a missing path.
  struct {
    const char* pattern;
    uint8_t attributes;
    uint16_t error;
  } cases[] = {
      {"C:\\*.XYZ", kAll, dos::kNoMoreFiles},
      {"C:\\NOSUCH.GIF", kAll, dos::kFileNotFound},
      {"C:\\NOSUCH\\*.*", kAll, dos::kPathNotFound},
      {"C:\\A.GIF\\*.*", kAll, dos::kPathNotFound},
      {"Q:\\*.*", kAll, dos::kInvalidDrive},
      {"C:\\PICS\\INNER\\*.GIF", kAll, dos::kNoMoreFiles},
  };
  for (const auto& c : cases) {
    dos::FindData found{};
    EXPECT_EQ(dos::FindFirst(c.pattern, c.attributes, found), c.error) << c.pattern;
  }
}

TEST_F(FindTest, AnEndedSearchStaysEnded) {
  dos::FindData found{};
  ASSERT_EQ(dos::FindFirst("C:\\?.GIF", 0, found), dos::kOk);
  ASSERT_EQ(dos::FindNext(found), dos::kOk);
  EXPECT_EQ(dos::FindNext(found), dos::kNoMoreFiles);
  EXPECT_EQ(dos::FindNext(found), dos::kNoMoreFiles);
  // Zeroed and not given to FindFirst, yet it must act as an ended search.
  dos::FindData never{};
  EXPECT_EQ(dos::FindNext(never), dos::kNoMoreFiles);
}

// A search goes on through its directory's names as last listed, and looks
// at each entry on the host when it comes to it.
TEST_F(FindTest, ASearchLooksAtEachEntryWhenItComesToIt) {
  dos::FindData files{};
  ASSERT_EQ(dos::FindFirst("C:\\*.GIF", 0, files), dos::kOk);
  EXPECT_STREQ(files.name, "A.GIF");
  std::filesystem::remove(tree_.Path("b.gif"));  // gone before the search reaches it
  tree_.File("c.gif");                           // in no listing yet
  Names fileNames;
  while (dos::FindNext(files) == dos::kOk) fileNames.emplace_back(files.name);
  EXPECT_EQ(fileNames, Names{"LOCKED.GIF"});

  // Two searches at once, each keeps its own place.
  dos::FindData all{};
  ASSERT_EQ(dos::FindFirst("C:\\*.GIF", 0, files), dos::kOk);
  ASSERT_EQ(dos::FindFirst("C:\\*.*", kDirectories, all), dos::kOk);
  fileNames = {files.name};
  Names allNames{all.name};
  bool filesGoOn = true;
  bool allGoOn = true;
  while (filesGoOn || allGoOn) {
    // The flag is tested first, so an ended search is not asked again while the longer one goes
    // on: files ends in the third pass, all in the sixth.
    filesGoOn = filesGoOn && dos::FindNext(files) == dos::kOk;
    if (filesGoOn) fileNames.emplace_back(files.name);
    allGoOn = allGoOn && dos::FindNext(all) == dos::kOk;
    if (allGoOn) allNames.emplace_back(all.name);
  }
  EXPECT_EQ(fileNames, (Names{"A.GIF", "C.GIF", "LOCKED.GIF"}));
  EXPECT_EQ(allNames, (Names{"A.GIF", "C.GIF", "LOCKED.GIF", "PHOTO.JPG", "PICS", "README"}));
}

TEST_F(FindTest, TheVolumeLabelIsAnEntryOfTheRootOnly) {
  EXPECT_EQ(DosPc::Find("C:\\*.*", dos::kVolumeLabel), Names{});  // none set
  // Eleven characters, split 8 and 3 into HOLIDAYS.024.
  pc_.drives().SetVolumeLabel('C', "holidays024");
  // The label bit alone finds just the label; archive beside it brings the ordinary files back.
  // The label has to match the pattern too: it has an extension, so * passes it by.
  struct {
    const char* pattern;
    uint8_t attributes;
    Names names;
  } cases[] = {
      {"C:\\*.*", dos::kVolumeLabel, {"HOLIDAYS.024"}},
      {"C:\\*.GIF", dos::kVolumeLabel | dos::kArchive, {"A.GIF", "B.GIF", "LOCKED.GIF"}},
      {"C:\\PICS\\*.*", dos::kVolumeLabel, {}},
      {"C:\\*", kAll, {"GIT~1", "PICS", "README"}},
  };
  for (const auto& c : cases) EXPECT_EQ(DosPc::Find(c.pattern, c.attributes), c.names) << c.pattern;

  Names all = DosPc::Find("C:\\*.*", kAll);
  ASSERT_FALSE(all.empty());
  // Ahead of A.GIF, so the label is not sorted in among the files.
  EXPECT_EQ(all.front(), "HOLIDAYS.024");
  EXPECT_EQ(AttributeOf("C:\\HOLIDAYS.024"), dos::kVolumeLabel);
}

TEST_F(FindTest, LinksThatLeadNowhereAreLeftOutAndFailToOpen) {
  tree_.Link("loop.gif", "loop.gif");
  tree_.Link("dangling.gif", "nowhere.gif");
  tree_.Link("up", ".");  // a directory that holds itself
  tree_.Link("good.gif", "a.gif");
  EXPECT_EQ(DosPc::Find("C:\\*.GIF", 0), (Names{"A.GIF", "B.GIF", "GOOD.GIF", "LOCKED.GIF"}));
  EXPECT_EQ(DosPc::Find("C:\\UP\\UP\\UP\\UP\\*.GIF", 0),
            (Names{"A.GIF", "B.GIF", "GOOD.GIF", "LOCKED.GIF"}));
  uint16_t handle = 0;
  // The host fails in two ways: a link to itself never resolves, while the dangling one leads to a
  // name that is missing.
  EXPECT_EQ(dos::Open("C:\\LOOP.GIF", 0, handle), dos::kPathNotFound);
  EXPECT_EQ(dos::Open("C:\\DANGLING.GIF", 0, handle), dos::kFileNotFound);
  ASSERT_EQ(dos::Open("C:\\GOOD.GIF", 0, handle), dos::kOk);
  dos::Close(handle);
}

TEST_F(FindTest, AnUnreadableDirectoryListsNothing) {
  // Done before the check, as the user nobody could not change a directory it does not own;
  // ~TempTree gives the rights back.
  chmod(tree_.Path("Pics").c_str(), 0);
  AsAnUnprivilegedUser(tree_, [] {
    dos::FindData found{};
    EXPECT_EQ(dos::FindFirst("C:\\PICS\\*.*", kAll, found), dos::kAccessDenied);
  });
}

TEST_F(FindTest, FiveThousandFilesAllListOnce) {
  tree_.Directory("many");
  // The names all begin with scan, so their shortened forms would collide unless kept apart; the
  // set below drops repeats and would come out smaller.
  for (int i = 0; i < 5000; ++i) tree_.File("many/scan " + std::to_string(i) + ".gif");
  Names names = DosPc::Find("C:\\MANY\\*.GIF", kAll);
  ASSERT_EQ(names.size(), 5000u);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 5000u);
  uint16_t handle = 0;
  for (const std::string& name : {names.front(), names[2500], names.back()}) {
    ASSERT_EQ(dos::Open(("C:\\MANY\\" + name).c_str(), 0, handle), dos::kOk) << name;
    dos::Close(handle);
  }
}

}  // namespace
}  // namespace pc
