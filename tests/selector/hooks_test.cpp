// The two hooks: KeyHook for the extended keys the selector does not use,
// FileHook on Enter on a file, and what the selector does after each.

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos.h"
#include "platform/machine/dos_kernel.h"
#include "selector_test_support.h"

namespace selector_test {
namespace {

using keystroke::kEnter;
using keystroke::kEsc;
using keystroke::kRight;
using testing::ElementsAre;

struct FileHookCall {
  std::string name;
  uint8_t key;
};

// What the test's FileHook saw, and what it does.
std::vector<FileHookCall> fileHookCalls;
uint8_t keyToLeave = 13;
uint16_t openError = 0xFFFF;
std::string bytesRead;

class HooksTest : public SelectorTest {
 protected:
  void SetUp() override {
    fileHookCalls.clear();
    keyToLeave = 13;
    openError = 0xFFFF;
    bytesRead.clear();
  }

  static void RecordingFileHook(const Text<255>& fullName, uint8_t& key) {
    fileHookCalls.push_back({std::string(fullName.View()), key});
    key = keyToLeave;
  }
  // Opens the file it is given, as the shell's loader does, and stays in the list.
  static void OpeningFileHook(const Text<255>& fullName, uint8_t& key) {
    fileHookCalls.push_back({std::string(fullName.View()), key});
    std::string name(fullName.View());
    uint16_t handle = 0;
    openError = dos::Open(name.c_str(), dos::kReadOnlyAccess, handle);
    if (openError == dos::kOk) {
      uint8_t buffer[64];
      uint16_t count = 0;
      dos::Read(handle, buffer, sizeof buffer, count);
      bytesRead.assign(buffer, buffer + count);
      dos::Close(handle);
    }
    key = 0;
  }
};

TEST_F(HooksTest, KeyHookGetsTheExtendedKeysTheSelectorDoesNotUse) {
  tree.Files("", {"A.GIF", "B.GIF"});
  Start();
  EXPECT_EQ(Select({keystroke::kAltS, keystroke::kAltV, keystroke::Function(10), keystroke::kInsert,
                    keystroke::kUp, keystroke::kDown, keystroke::kHome, keystroke::kEnd,
                    keystroke::kPageUp, keystroke::kPageDown, keystroke::kLeft, kRight, kEsc}),
            "!");
  EXPECT_THAT(hookedKeys, ElementsAre(0x1F, 0x2F, 0x44, 0x52));
}

TEST_F(HooksTest, NothingIsRedrawnAfterKeyHookUntilTheHighlightMoves) {
  tree.Files("", {"A.GIF", "B.GIF", "C.GIF"});
  Start();
  whenF2 = [this] {
    for (int column = 1; column <= 5; ++column) Scribble(column, 1);
  };
  EXPECT_EQ(Select({kF2, keystroke::Letter('Q'), keystroke::Letter('A'), kEsc}), "!");
  for (int column = 1; column <= 5; ++column) EXPECT_EQ(Cell(column, 1), std::string(14, '#'));

  // A movement draws the two cells it concerns, and only those.
  EXPECT_EQ(Select({kF2, kRight, kEsc}), "!");
  EXPECT_EQ(Cell(1, 1), FileEntry("A.GIF"));
  EXPECT_EQ(Cell(2, 1), FileEntry("B.GIF"));
  EXPECT_EQ(Highlighted(), FileEntry("B.GIF"));
  EXPECT_EQ(Cell(3, 1), std::string(14, '#'));
}

TEST_F(HooksTest, FileHookGetsThePathAndTwelveCharactersAndLeavingEnterChooses) {
  tree.Directory("pics");
  tree.Files("pics", {"ABCDEFGH.GIF", "PICTURE.GIF", "A.GIF"});
  Start("pics");
  EXPECT_EQ(Select({kRight, kRight, kEnter}, "", RecordingFileHook), "C:\\PICS\\PICTURE.GIF");
  EXPECT_EQ(Select({kRight, kEnter}, "", RecordingFileHook), "C:\\PICS\\ABCDEFGH.GIF");
  EXPECT_EQ(Select({kEnter}, "", RecordingFileHook), "C:\\PICS\\A.GIF");
  ASSERT_EQ(fileHookCalls.size(), 3u);
  EXPECT_EQ(fileHookCalls[0].name, "C:\\PICS\\PICTURE.GIF ");
  EXPECT_EQ(fileHookCalls[1].name, "C:\\PICS\\ABCDEFGH.GIF");
  EXPECT_EQ(fileHookCalls[2].name, "C:\\PICS\\A.GIF       ");
  for (const FileHookCall& call : fileHookCalls) EXPECT_EQ(call.key, 13);
}

TEST_F(HooksTest, AnyOtherKeyFromFileHookKeepsBrowsingWithNothingRedrawn) {
  tree.Directory("sub");
  tree.Files("", {"A.GIF", "B.GIF"});
  Start();
  keyToLeave = 0;
  whenF2 = [this] { Scribble(1, 1); };
  // Enter on a directory never reaches FileHook.
  EXPECT_EQ(Select({kRight, kEnter, kF2, kEnter, kLook, kEsc}, "", RecordingFileHook), "!");
  ASSERT_EQ(fileHookCalls.size(), 2u);
  EXPECT_EQ(fileHookCalls[0].name, "C:\\B.GIF       ");
  EXPECT_EQ(fileHookCalls[1].name, "C:\\B.GIF       ");
  EXPECT_THAT(looks, ElementsAre(FileEntry("B.GIF")));
  EXPECT_EQ(Cell(1, 1), std::string(14, '#'));

  fileHookCalls.clear();
  EXPECT_EQ(Select({kRight, kRight, kEnter, kLook, kEsc}, "", RecordingFileHook), "!");
  EXPECT_TRUE(fileHookCalls.empty());
  EXPECT_THAT(looks, ElementsAre(FileEntry("B.GIF"), kParent));
  EXPECT_EQ(PathLine(), "C:\\SUB\\*.GIF");
}

TEST_F(HooksTest, AFileThatVanishedAfterTheListStillReachesFileHook) {
  tree.Files("", {"A.GIF", "GONE.GIF"});
  Start();
  whenF2 = [this] { std::filesystem::remove(tree.Path("GONE.GIF")); };
  EXPECT_EQ(Select({kRight, kF2, kEnter, kEsc}, "", OpeningFileHook), "!");
  ASSERT_EQ(fileHookCalls.size(), 1u);
  EXPECT_EQ(fileHookCalls[0].name, "C:\\GONE.GIF    ");
  EXPECT_EQ(openError, dos::kFileNotFound);
  EXPECT_EQ(Pc().machine().dos().OpenFileCount(), 0);
  EXPECT_EQ(Highlighted(), FileEntry("GONE.GIF"));
}

// The 8.3 alias on the screen is the file that opens: a name that appears in
// the directory after the list was made takes a tail of its own, and a file
// gone takes its alias with it.
TEST_F(HooksTest, AnAliasKeepsNamingTheFileItWasListedFor) {
  std::ofstream(tree.Path("b-long-name.gif")) << "name";
  std::ofstream(tree.Path("b-long-other.gif")) << "other";
  Start();
  whenF2 = [this] { std::ofstream(tree.Path("b-long-aaa.gif")) << "aaa"; };
  EXPECT_EQ(Select({kRight, kLook, kF2, kEnter, kEsc}, "", OpeningFileHook), "!");
  EXPECT_THAT(looks, ElementsAre(FileEntry("B-LONG~2.GIF")));
  ASSERT_EQ(fileHookCalls.size(), 1u);
  EXPECT_EQ(fileHookCalls[0].name, "C:\\B-LONG~2.GIF");
  EXPECT_EQ(openError, dos::kOk);
  EXPECT_EQ(bytesRead, "other");
  // The next list gives the newcomer the next free tail.
  EXPECT_EQ(Select({kRight, kRight, kLook, kEsc}), "!");
  EXPECT_EQ(looks.back(), FileEntry("B-LONG~3.GIF"));

  // Gone, and another file in its place in the order: the alias names nothing.
  whenF2 = [this] {
    std::filesystem::remove(tree.Path("b-long-other.gif"));
    std::ofstream(tree.Path("b-long-oa.gif")) << "oa";
  };
  EXPECT_EQ(Select({kRight, kF2, kEnter, kEsc}, "", OpeningFileHook), "!");
  EXPECT_EQ(fileHookCalls.back().name, "C:\\B-LONG~2.GIF");
  EXPECT_EQ(openError, dos::kFileNotFound);
  EXPECT_EQ(Pc().machine().dos().OpenFileCount(), 0);
}

// The directory deleted and made again while its list is on the screen (a
// new inode, and "long name three.gif" now first of the long names): the
// alias of the file gone names nothing, the others still their own files,
// and a newcomer takes a tail no list has shown.
TEST_F(HooksTest, AnAliasNamesNothingOnceItsFileWentWithItsDirectory) {
  // Made beside the old one and moved in its place: an inode of its own.
  auto makePics = [this](std::initializer_list<const char*> names) {
    tree.Directory("new");
    for (const char* name : names) {
      std::ofstream(tree.Path("new/long name " + std::string(name) + ".gif")) << name;
    }
    std::filesystem::remove_all(tree.Path("pics"));
    std::filesystem::rename(tree.Path("new"), tree.Path("pics"));
  };
  makePics({"one", "three", "two"});
  Start();
  whenF2 = [&] { makePics({"three", "two"}); };
  EXPECT_EQ(Select({kLook, kF2, kEnter, kEsc}, "C:\\PICS", OpeningFileHook), "!");
  EXPECT_THAT(looks, ElementsAre(FileEntry("LONGNA~1.GIF")));
  ASSERT_EQ(fileHookCalls.size(), 1u);
  EXPECT_EQ(fileHookCalls[0].name, "C:\\PICS\\LONGNA~1.GIF");
  EXPECT_EQ(openError, dos::kFileNotFound);
  EXPECT_EQ(bytesRead, "");

  // The next list: the two left keep their names, and a newcomer first in
  // the order takes the next tail, not the one gone.
  whenF2 = [&] { makePics({"four", "three", "two"}); };
  looks.clear();
  EXPECT_EQ(Select({kLook, kF2, kEnter, kEsc}, "C:\\PICS", OpeningFileHook), "!");
  EXPECT_THAT(looks, ElementsAre(FileEntry("LONGNA~2.GIF")));
  EXPECT_EQ(fileHookCalls.back().name, "C:\\PICS\\LONGNA~2.GIF");
  EXPECT_EQ(bytesRead, "three");
  EXPECT_EQ(Select({kLook, kRight, kLook, kRight, kLook, kEsc}, "C:\\PICS"), "!");
  EXPECT_THAT(looks, ElementsAre(FileEntry("LONGNA~2.GIF"), FileEntry("LONGNA~2.GIF"),
                                 FileEntry("LONGNA~3.GIF"), FileEntry("LONGNA~4.GIF")));
}

}  // namespace
}  // namespace selector_test
