// The DOS names handed out: what a name names over changes of the host
// directory, and what the records keep.

#include "platform/machine/handed_out_names.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dos_test_support.h"

namespace pc {
namespace {

using dos_test::DosPc;
using dos_test::TempTree;
using Names = std::vector<std::string>;

class HandedOutNamesTest : public testing::Test {
 protected:
  // Each file holds its own name, so that what opens shows.
  void Pics(std::initializer_list<const char*> names, const std::string& directory = "pics") {
    tree_.Directory(directory);
    for (const char* name : names) tree_.File(directory + "/long name " + name + ".gif", name);
  }

  // What a DOS name opens: the file's text, or "error N".
  static std::string Opened(const std::string& dosName) {
    uint16_t handle = 0;
    if (uint16_t error = dos::Open(dosName.c_str(), dos::kReadOnlyAccess, handle); error) {
      return "error " + std::to_string(error);
    }
    char buffer[64];
    uint16_t count = 0;
    dos::Read(handle, reinterpret_cast<uint8_t*>(buffer), sizeof buffer, count);
    dos::Close(handle);
    return {buffer, count};
  }

  HandedOutNames& Records() { return pc_.drives().handedOut(); }

  TempTree tree_;
  DosPc pc_{tree_.root()};
};

TEST_F(HandedOutNamesTest, ANameNamesItsFileOrNothingOverEveryChangeOfTheDirectory) {
  Pics({"one", "three", "two"});
  ASSERT_EQ(DosPc::Find("C:\\PICS\\*.GIF", 0),
            (Names{"LONGNA~1.GIF", "LONGNA~2.GIF", "LONGNA~3.GIF"}));
  struct {
    const char* what;
    std::function<void()> change;
    Names opened;  // what LONGNA~1 to LONGNA~4 open then
  } cases[] = {
      {"the file renamed",
       [&] {
         std::filesystem::rename(tree_.Path("pics/long name one.gif"),
                                 tree_.Path("pics/long name aaa.gif"));
       },
       // Under its new name, first in the order now, it takes the next free tail.
       {"error 2", "three", "two", "one"}},
      {"the directory made again beside and moved in: a new inode",
       [&] {
         Pics({"aaa", "three", "two"}, "new");
         std::filesystem::remove_all(tree_.Path("pics"));
         std::filesystem::rename(tree_.Path("new"), tree_.Path("pics"));
       },
       {"error 2", "three", "two", "aaa"}},
      {"the directory deleted and made again, the file with it",
       [&] {
         std::filesystem::remove_all(tree_.Path("pics"));
         Pics({"one", "three"});
       },
       {"one", "three", "error 2", "error 2"}},
      {"the directory renamed away",
       [&] { std::filesystem::rename(tree_.Path("pics"), tree_.Path("gone")); },
       {"error 3", "error 3", "error 3", "error 3"}},
  };
  for (const auto& c : cases) {
    c.change();
    Names opened;
    for (const char* name : {"LONGNA~1", "LONGNA~2", "LONGNA~3", "LONGNA~4"})
      opened.push_back(Opened("C:\\PICS\\" + std::string(name) + ".GIF"));
    EXPECT_EQ(opened, c.opened) << c.what;
  }
}

// A name whose file is gone stays taken while a list that showed it may be
// on the screen: the selector searches twice for a list, so the one shown
// and the one before it.
TEST_F(HandedOutNamesTest, AGoneNameStaysTakenForTheListsThatMayShowIt) {
  Pics({"one", "two"});
  ASSERT_EQ(DosPc::Find("C:\\PICS\\*.GIF", 0), (Names{"LONGNA~1.GIF", "LONGNA~2.GIF"}));
  std::filesystem::remove(tree_.Path("pics/long name one.gif"));
  for (uint32_t search = 1; search < HandedOutNames::kGoneNameSearches; ++search) {
    ASSERT_EQ(DosPc::Find("C:\\PICS\\*.GIF", 0), Names{"LONGNA~2.GIF"});
  }
  Pics({"aaa"});
  EXPECT_EQ(DosPc::Find("C:\\PICS\\*.GIF", 0), (Names{"LONGNA~2.GIF", "LONGNA~3.GIF"}));
  EXPECT_EQ(Opened("C:\\PICS\\LONGNA~1.GIF"), "error 2");
  EXPECT_EQ(Opened("C:\\PICS\\LONGNA~3.GIF"), "aaa");
}

TEST_F(HandedOutNamesTest, TheRecordsStaySmall) {
  constexpr int kFiles = 20;
  tree_.Directory("pics");
  for (int round = 0; round < 100; ++round) {
    // Twenty new names each time, in a directory made again, and a new file
    // beside it that no search shows.
    std::filesystem::remove(tree_.Path("noise " + std::to_string(round - 1)));
    tree_.File("noise " + std::to_string(round));
    std::filesystem::remove_all(tree_.Path("pics"));
    tree_.Directory("pics");
    for (int i = 0; i < kFiles; ++i) {
      tree_.File("pics/picture number " + std::to_string(round * kFiles + i) + ".gif");
    }
    ASSERT_EQ(DosPc::Find("C:\\PICS\\*.GIF", 0).size(), static_cast<std::size_t>(kFiles));
  }
  // The twenty present, the root's two entries, and the gone ones of the
  // searches that keep them.
  EXPECT_LE(Records().EntryCount(), kFiles * (HandedOutNames::kGoneNameSearches + 1) + 2);

  for (int i = 0; i < 200; ++i) {
    tree_.Directory("many/d" + std::to_string(i));
    DosPc::Find("C:\\MANY\\D" + std::to_string(i) + "\\*.*", 0);
  }
  EXPECT_EQ(Records().DirectoryCount(), HandedOutNames::kDirectoriesKept);
}

// Large directories are forgotten sooner, but never those of the path in use.
TEST(HandedOutNamesRecords, KeepNoMoreThanTheirEntriesAllowButThePathInUse) {
  HandedOutNames records(1000);
  std::vector<std::string> hundred;
  for (int i = 0; i < 100; ++i) hundred.push_back("picture " + std::to_string(1000 + i) + ".gif");
  for (int i = 0; i < 50; ++i) records.Update("/d" + std::to_string(i), hundred, true);
  EXPECT_EQ(records.DirectoryCount(), HandedOutNames::kDirectoriesAlwaysKept);
  EXPECT_NE(records.Find("/d49"), nullptr);
  EXPECT_NE(records.Find("/d17"), nullptr);
  EXPECT_EQ(records.Find("/d16"), nullptr);

  HandedOutNames small(1000);
  for (int i = 0; i < 5; ++i) small.Update("/d" + std::to_string(i), hundred, true);
  EXPECT_EQ(small.DirectoryCount(), 5u);  // within both bounds
  EXPECT_EQ(small.EntryCount(), 500u);
}

// A gone entry that nobody was given leaves its name free at once, for the
// newcomers of the same listing; the entries that stay keep theirs.
TEST(HandedOutNamesRecords, ANameNobodyWasGivenIsFreeOnceItsEntryIsGone) {
  HandedOutNames records;
  records.Update("/d", {"long name a.gif", "long name b.gif", "long name d.gif"}, true);
  DirectoryNames& names =
      records.Update("/d", {"long name b.gif", "long name d.gif", "long name e.gif"}, true);
  Names dosNames;
  for (const NamedEntry& entry : names.entries) dosNames.push_back(entry.dos);
  EXPECT_EQ(dosNames, (Names{"LONGNA~2.GIF", "LONGNA~3.GIF", "LONGNA~1.GIF"}));
}

TEST_F(HandedOutNamesTest, ASearchWhoseDirectoryWasForgottenEnds) {
  Pics({"one", "two"});
  dos::FindData found{};
  ASSERT_EQ(dos::FindFirst("C:\\PICS\\*.GIF", 0, found), dos::kOk);
  for (std::size_t i = 0; i <= HandedOutNames::kDirectoriesKept; ++i) {
    tree_.Directory("d" + std::to_string(i));
    DosPc::Find("C:\\D" + std::to_string(i) + "\\*.*", 0);
  }
  EXPECT_EQ(dos::FindNext(found), dos::kNoMoreFiles);
}

// The start directory's names never change, however many directories come
// and go beside it.
TEST_F(HandedOutNamesTest, TheCurrentDirectoryKeepsItsNamesForGood) {
  tree_.Directory("photos/Summer Holidays 2024");
  tree_.File("photos/Summer Holidays 2024/beach.gif", "beach");
  DosPc pc(tree_.root(), {.startDirectory = tree_.Path("photos/Summer Holidays 2024")});
  for (std::size_t i = 0; i <= HandedOutNames::kDirectoriesKept; ++i) {
    tree_.Directory("d" + std::to_string(i));
    DosPc::Find("C:\\D" + std::to_string(i) + "\\*.*", 0);
  }
  tree_.Directory("photos/Summer 2023");  // first in the order now
  // Told apart by their dates: 2024-06-15 and 2023-01-01.
  auto date = [&](const char* directory, int year, int month, int day) {
    struct tm local {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    struct timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
    utimensat(AT_FDCWD, tree_.Path(directory).c_str(), times, 0);
    return static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
  };
  uint16_t holidays = date("photos/Summer Holidays 2024", 2024, 6, 15);
  uint16_t before = date("photos/Summer 2023", 2023, 1, 1);
  dos::FindData found{};
  ASSERT_EQ(dos::FindFirst("C:\\PHOTOS\\SUMMER~1", dos::kDirectory, found), dos::kOk);
  EXPECT_EQ(found.date, holidays);
  ASSERT_EQ(dos::FindFirst("C:\\PHOTOS\\SUMMER~2", dos::kDirectory, found), dos::kOk);
  EXPECT_EQ(found.date, before);
  EXPECT_EQ(Opened("C:\\PHOTOS\\SUMMER~1\\BEACH.GIF"), "beach");
  char directory[64];
  ASSERT_EQ(dos::GetCurrentDirectory(0, directory), dos::kOk);
  EXPECT_STREQ(directory, "PHOTOS\\SUMMER~1");
}

}  // namespace
}  // namespace pc
