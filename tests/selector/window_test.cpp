// The selector window: its path line and first page, the empty list, and
// the path following directories and drives.

#include "platform/memory.h"
#include "selector_test_support.h"

namespace selector_test {
namespace {

using keystroke::kEnd;
using keystroke::kEnter;
using keystroke::kEsc;
using testing::ElementsAre;

class WindowTest : public SelectorTest {
 protected:
  // Fills the screen with 'x' in attribute 0Fh, so that what the selector
  // does not write shows.
  void FillScreen() {
    for (uint16_t offset = 0; offset < 4000; offset += 2) {
      *memory::Far(0xB000, offset) = 'x';
      *memory::Far(0xB000, offset + 1) = 0x0F;
    }
  }
};

TEST_F(WindowTest, StartsInDosCurrentDirectoryWithThePathLineAndTheFirstPage) {
  tree.Directory("pics/sub");
  tree.Files("pics", {"b.gif", "A.GIF"});
  Start("pics");
  FillScreen();
  EXPECT_EQ(Select({kEsc}), "!");

  EXPECT_EQ(Pc().TextRow(kPathRow), "xxxxC:\\PICS\\*.GIF" + std::string(57, ' ') + "xxxxxx");
  EXPECT_EQ(Pc().AttributeAt(kPathColumn, kPathRow), 0x07);
  EXPECT_EQ(Pc().AttributeAt(kPathColumn + kPathWidth - 1, kPathRow), 0x07);

  EXPECT_EQ(Cell(1, 1), FileEntry("A.GIF"));
  EXPECT_EQ(CellAttribute(1, 1), 0x70);
  EXPECT_EQ(Cell(2, 1), FileEntry("B.GIF"));
  EXPECT_EQ(Cell(3, 1), DirectoryEntry("SUB"));
  EXPECT_EQ(Cell(4, 1), kParent);
  EXPECT_EQ(Highlighted(), FileEntry("A.GIF"));
  for (int row = 1; row <= 13; ++row) {
    for (int column = 1; column <= 5; ++column) {
      if (row > 1 || column > 4) {
        EXPECT_EQ(Cell(column, row), std::string(14, ' '));
      }
      if (row > 1 || column > 1) {
        EXPECT_EQ(CellAttribute(column, row), 0x07);
      }
    }
  }
  // One column between neighbours and the rows around the grid are not written.
  EXPECT_EQ(Pc().TextRow(12).substr(0, 20), "xxx" + FileEntry("A.GIF") + "x B");
  EXPECT_EQ(Pc().TextRow(11), std::string(80, 'x'));
  EXPECT_EQ(Pc().TextRow(25), std::string(80, 'x'));
}

TEST_F(WindowTest, AnEmptyListShowsItsCellAndEnterGivesAQuestionMark) {
  tree.File("NOTES.TXT");
  Start();
  // Extended keys, KeyHook's included, and letters do nothing.
  EXPECT_EQ(Select({keystroke::kDown, kLook, keystroke::kAltS, keystroke::Letter('n'), kEnter}),
            "?");
  EXPECT_TRUE(hookedKeys.empty());
  EXPECT_EQ(Cell(1, 1), " Nessun file! ");
  EXPECT_EQ(Highlighted(), " Nessun file! ");
  EXPECT_EQ(Cell(2, 1), std::string(14, ' '));
  EXPECT_EQ(PathLine(), "C:\\*.GIF");
}

TEST_F(WindowTest, APathTooLongForTheLineIsCutBeforeTheMask) {
  // C:\ and seven directories of eight characters: 66 characters.
  std::string host, dos = "C:";
  for (char c = '1'; c <= '7'; ++c) {
    host += std::string(host.empty() ? "" : "/") + "LEVEL00" + c;
    dos += std::string("\\LEVEL00") + c;
  }
  tree.Directory(host);
  tree.File(host + "/A.GIF");
  Start();
  ASSERT_EQ(dos.size() + 1, 66u);

  EXPECT_EQ(Select({kEsc}, std::string_view(dos)), "!");
  EXPECT_EQ(PathLine(), (dos + "\\").substr(0, 62) + "..\\*.GIF");
  EXPECT_EQ(Highlighted(), FileEntry("A.GIF"));

  // Up to the parent: the shorter line covers all of the longer one.
  EXPECT_EQ(Select({kEnd, kEnter, kEsc}, std::string_view(dos)), "!");
  EXPECT_EQ(PathLine(), dos.substr(0, dos.size() - 8) + "*.GIF");
}

TEST_F(WindowTest, EnterGoesIntoADirectoryAndTheParentEntryComesBack) {
  tree.Directory("pics/12345678.ABC");
  tree.File("pics/12345678.ABC/X.GIF");
  Start("pics");
  EXPECT_EQ(Select({kLook, kEnter, kLook, kEnd, kEnter, kLook, kEnd, kEnter, kLook, kEsc}), "!");
  EXPECT_THAT(lookedPaths, ElementsAre("C:\\PICS\\*.GIF", "C:\\PICS\\12345678.ABC\\*.GIF",
                                       "C:\\PICS\\*.GIF", "C:\\*.GIF"));
  EXPECT_THAT(looks, ElementsAre(DirectoryEntry("12345678.ABC"), FileEntry("X.GIF"),
                                 DirectoryEntry("12345678.ABC"), DirectoryEntry("PICS")));
  // At the root: no parent entry.
  EXPECT_EQ(Cell(2, 1), std::string(14, ' '));
  // The path line is on black even after Enter on a highlighted cell.
  EXPECT_EQ(Pc().AttributeAt(kPathColumn, kPathRow), 0x07);
}

TEST_F(WindowTest, DriveKeysChangeDriveAndADriveThatCannotBeReadKeepsThePath) {
  tree.Directory("pics/sub");
  // Each drive holds a file: KeyHook, and so kLook, needs a list that is not empty.
  for (const char* drive : {"d", "h", "i", "j"}) {
    tree.Directory(drive);
    tree.File(std::string(drive) + "/X.GIF");
  }
  Start(
      "pics",
      {{'D', tree.Path("d")}, {'H', tree.Path("h")}, {'I', tree.Path("i")}, {'J', tree.Path("j")}});
  EXPECT_EQ(Select({kEnter, kLook,                // into SUB
                    keystroke::Ctrl('E'), kLook,  // no drive E:
                    keystroke::Ctrl('C'), kLook,  // C:'s current directory
                    keystroke::Ctrl('D'), kLook, keystroke::kBackspace, kLook,  // H:
                    keystroke::kTab, kLook,                                     // I:
                    keystroke::kCtrlEnter, kLook,                               // J:
                    keystroke::Ctrl('A'), kLook,                                // no drive A:
                    kEsc}),
            "!");
  EXPECT_THAT(lookedPaths,
              ElementsAre("C:\\PICS\\SUB\\*.GIF", "C:\\PICS\\SUB\\*.GIF", "C:\\PICS\\*.GIF",
                          "D:\\*.GIF", "H:\\*.GIF", "I:\\*.GIF", "J:\\*.GIF", "J:\\*.GIF"));
}

TEST_F(WindowTest, ADriveKeyForAnUnreadableDriveShowsTheListAgainFromItsStart) {
  tree.Files("", {"A.GIF", "B.GIF"});
  Start();
  EXPECT_EQ(Select({keystroke::kRight, kLook, keystroke::Ctrl('L'), kLook, kEsc}), "!");
  EXPECT_THAT(looks, ElementsAre(FileEntry("B.GIF"), FileEntry("A.GIF")));
  EXPECT_THAT(lookedPaths, ElementsAre("C:\\*.GIF", "C:\\*.GIF"));
}

}  // namespace
}  // namespace selector_test
