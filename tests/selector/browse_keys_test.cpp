// The keys of the browse: the movements keep the highlight on an entry,
// scrolling where the list is longer than the window, and letters step
// through the files.

#include <cstdio>

#include "selector_test_support.h"

namespace selector_test {
namespace {

using keystroke::kDown;
using keystroke::kEnd;
using keystroke::kEsc;
using keystroke::kHome;
using keystroke::kLeft;
using keystroke::kPageDown;
using keystroke::kPageUp;
using keystroke::kRight;
using keystroke::kUp;
using keystroke::Letter;
using testing::ElementsAre;

class BrowseKeysTest : public SelectorTest {};

TEST_F(BrowseKeysTest, SevenEntriesInFiveColumns) {
  tree.Files("", {"A.GIF", "B.GIF", "C.GIF", "D.GIF", "E.GIF", "F.GIF", "G.GIF"});
  Start();
  EXPECT_EQ(Select({kRight,    kRight, kRight, kLook,  // D, the fourth
                    kDown,     kLook,                  // no entry below it
                    kPageDown, kLook,                  // likewise
                    kRight,    kLook,                  // E
                    kEnd,      kLook,                  // G, the seventh
                    kRight,    kLook,                  // the last entry
                    kHome,     kLeft,  kLook,          // the first entry
                    kUp,       kLook,                  // the first row
                    kDown,     kLook,                  // F, below A
                    kLeft,     kLook,                  // E, the last cell of the row above
                    kEsc}),
            "!");
  EXPECT_THAT(looks, ElementsAre(FileEntry("D.GIF"), FileEntry("D.GIF"), FileEntry("D.GIF"),
                                 FileEntry("E.GIF"), FileEntry("G.GIF"), FileEntry("G.GIF"),
                                 FileEntry("A.GIF"), FileEntry("A.GIF"), FileEntry("F.GIF"),
                                 FileEntry("E.GIF")));
}

class LongListTest : public SelectorTest {
 protected:
  // 200 files and the parent entry: 41 rows, 28 of them beyond the window.
  void SetUp() override {
    tree.Directory("many");
    for (int i = 0; i < 200; ++i) tree.File("many/" + Name(i));
    Start();
  }
  static std::string Name(int i) {
    char name[24];
    snprintf(name, sizeof name, "F%03d.GIF", i);
    return name;
  }
  static std::string Entry(int index) { return FileEntry(Name(index - 1)); }  // FileList index

  Text<255> Browse(std::initializer_list<uint16_t> keys) { return Select(keys, "C:\\MANY"); }
};

TEST_F(LongListTest, EndShowsTheLastRowsWithTheSingleEntryOfTheLastRow) {
  EXPECT_EQ(Browse({kEnd, kEsc}), "!");
  EXPECT_EQ(Cell(1, 1), Entry(141));  // list row 29 at the top
  EXPECT_EQ(Cell(5, 12), Entry(200));
  EXPECT_EQ(Cell(1, 13), kParent);
  EXPECT_EQ(CellAttribute(1, 13), 0x70);
  EXPECT_EQ(Cell(2, 13), std::string(14, ' '));
  EXPECT_EQ(Highlighted(), kParent);
}

TEST_F(LongListTest, PageDownScrollsAndStaysOnAnEntry) {
  EXPECT_EQ(Browse({kRight, kPageDown, kLook, kPageDown, kLook, kPageDown, kLook, kPageDown, kLook,
                    kDown, kLook, kEsc}),
            "!");
  // Entries 67 and 132 at the top row, then 197 on window row 12, which has
  // no entry below it in its column.
  EXPECT_THAT(looks, ElementsAre(Entry(67), Entry(132), Entry(197), Entry(197), Entry(197)));
  EXPECT_EQ(Cell(2, 12), Entry(197));
  EXPECT_EQ(Cell(1, 1), Entry(141));
}

TEST_F(LongListTest, PageUpAndUpOnTheTopRowScrollTheWholePage) {
  std::initializer_list<uint16_t> keys = {kEnd, kPageUp, kLook, kUp,   kUp, kUp, kUp,
                                          kUp,  kUp,     kUp,   kUp,   kUp, kUp, kUp,
                                          kUp,  kLook,   kUp,   kLook, kEsc};
  EXPECT_EQ(Browse(keys), "!");
  EXPECT_THAT(looks, ElementsAre(Entry(136), Entry(76), Entry(71)));
  for (int column = 1; column <= 5; ++column) EXPECT_EQ(Cell(column, 1), Entry(70 + column));
  EXPECT_EQ(Cell(1, 13), Entry(131));
  EXPECT_EQ(CellAttribute(1, 1), 0x70);
}

TEST_F(LongListTest, RightOnTheLastCellOfTheWindowScrollsToTheNextRow) {
  std::initializer_list<uint16_t> keys = {
      kDown, kDown,  kDown,  kDown,  kDown,  kDown, kDown,  kDown, kDown, kDown, kDown,
      kDown, kRight, kRight, kRight, kRight, kLook, kRight, kLook, kHome, kLook, kEsc};
  EXPECT_EQ(Browse(keys), "!");
  EXPECT_THAT(looks, ElementsAre(Entry(65), Entry(66), Entry(1)));
  EXPECT_EQ(Cell(1, 1), Entry(1));
}

TEST_F(BrowseKeysTest, LettersStepThroughTheFilesThatBeginWithThem) {
  tree.Files("", {"BA.GIF", "CA.GIF", "CB.GIF", "DA.GIF"});
  tree.Directory("DB");  // never reached by a letter
  Start();
  EXPECT_EQ(
      Select({kLook, Letter('C'), kLook, Letter('C'), kLook,       Letter('C'), kLook, Letter('C'),
              kLook, Letter('B'), kLook, Letter('Z'), kLook,       Letter('d'), kLook, Letter('D'),
              kLook, Letter('B'), kLook, kEnd,        Letter('c'), kLook,       kEsc}),
      "!");
  EXPECT_THAT(looks, ElementsAre(FileEntry("BA.GIF"), FileEntry("CA.GIF"), FileEntry("CB.GIF"),
                                 FileEntry("CA.GIF"), FileEntry("CB.GIF"), FileEntry("BA.GIF"),
                                 FileEntry("BA.GIF"), FileEntry("DA.GIF"), FileEntry("DA.GIF"),
                                 FileEntry("BA.GIF"), FileEntry("CA.GIF")));
}

TEST_F(LongListTest, ALetterFromTheParentEntryScrollsBackToItsFirstFile) {
  // No file begins with G; from the parent entry F walks back over 200 entries.
  EXPECT_EQ(Browse({Letter('G'), kLook, kEnd, Letter('F'), kLook, kEsc}), "!");
  EXPECT_THAT(looks, ElementsAre(Entry(1), Entry(1)));
  EXPECT_EQ(Cell(1, 1), Entry(1));
}

}  // namespace
}  // namespace selector_test
