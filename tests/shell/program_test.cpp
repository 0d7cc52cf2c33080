// The whole program on the scripted PC: start-up, the main screen, shut-down,
// and the internal-error report of a run that faults.

#include "shell/program.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontend/scripted/scripted_pc.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "platform/frontend.h"
#include "platform/keystrokes.h"
#include "platform/machine/machine.h"
#include "platform/monitor.h"
#include "shell/shell.h"
#include "shell_test_support.h"

namespace {

// The main screen as the user sees it, rows 1 to 11; the title row gets the
// notice line below.
constexpr std::array<const char*, 11> kMainScreenRows = {
    "┌──────────────────────────────┬───────────────────────────────────────────────┐",
    "│       Nome: -                │   Vedigra 1.00 -                              │",
    "│   Versione: -                ├───────────────────────────────────────────────┤",
    "├──────────────────────────────┤   Usare i tasti cursore ed <INVIO> per        │",
    "│  Luminosità : ----O++++      │   selezionare il file, <ESC> per uscire,      │",
    "│   Contrasto : ----O++++      │   <ALT-S> per cambiare i parametri immagine.  │",
    "│      Zoom X : Auto           ├───────────────────────────────────────────────┤",
    "│      Zoom Y : Auto           │                                               │",
    "├──────────────────────────────┴───────────────────────────────────────────────┤",
    "│                                                                              │",
    "├──────────────────────────────────────────────────────────────────────────────┤",
};
// Row 25, the last line of the frame. Like the rows above it is UTF-8 and has to pass through
// Cp437 before it is compared with cells.
constexpr const char* kBottomRow =
    "└──────────────────────────────────────────────────────────────────────────────┘";
// The notice that covers row 2 from column 36. Its 41 characters end at column 76, which is the
// white run given for that row below.
constexpr const char* kTitle = "Vedigra 1.00 - Visualizzatore di file GIF";

// Row and columns count from 1, and both ends of the run are included.
struct AttributeRun {
  int row, from, to;
  uint8_t attribute;
};

// Every cell of rows 1 to 11 and 25 is 07h but these: the white values and
// title, and what the reverse-video 'O' of the first bar leaves behind it.
constexpr AttributeRun kAttributeRuns[] = {
    {2, 15, 15, 0x0F}, {2, 36, 76, 0x0F},                                        // '-', title
    {3, 2, 4, 0x0F},   {3, 15, 15, 0x0F},                                        // after '-'
    {5, 2, 3, 0x0F},   {5, 17, 20, 0x0F}, {5, 21, 21, 0x70}, {5, 22, 25, 0x7F},  // first bar
    {6, 2, 4, 0x7F},   {6, 5, 16, 0x77},  {6, 17, 20, 0x7F}, {6, 21, 21, 0x70},
    {6, 22, 25, 0x7F}, {7, 2, 7, 0x7F},   {7, 8, 16, 0x77},  {7, 17, 20, 0x7F},
    {8, 2, 7, 0x7F},   {8, 8, 16, 0x77},  {8, 17, 20, 0x7F},
};

// Cells outside every run fall through to light grey: column 21 of row 5 gives 70h, column 26 of
// the same row 07h.
uint8_t ExpectedAttribute(int column, int row) {
  for (const AttributeRun& run : kAttributeRuns)
    if (run.row == row && run.from <= column && column <= run.to) return run.attribute;
  return 0x07;
}

// The frame shown while the selector waited for its first key.
const pc::TextPicture& MainScreenFrame(const frontend::ScriptedFrontend& frontend) {
  // The search runs backwards and knows the main screen by the frame's corner, DAh in code page
  // 437, in the first cell. Frames are recorded at key waits, so the screen cleared at the end is
  // not among them. The reference points into the frontend's list.
  for (auto frame = frontend.frames().rbegin(); frame != frontend.frames().rend(); ++frame)
    if (frame->kind == pc::PictureKind::kText && frame->text.cells[0].character == 0xDA)
      return frame->text;
  throw std::runtime_error("no main screen was shown");
}

// The whole program, with drive C: a directory of the test's own.
class ProgramTest : protected WithDirectory, public ShellTest {
 protected:
  // The setup reaches the machine through the constructor, so derived fixtures choose the adapter
  // or the break state there. WithDirectory is again the first base, as OnDrive uses directory_.
  explicit ProgramTest(pc::MachineSetup setup = {})
      : ShellTest(OnDrive(directory_, std::move(setup))) {}
};

TEST_F(ProgramTest, MainScreenAfterStartUpCellByCell) {
  // The key has to be typed before Run, which returns only when the program has ended.
  pc_.frontend().Type(keystroke::kEsc);
  ASSERT_EQ(pc_.Run(ProgramMain), 0);
  const pc::TextPicture& shown = MainScreenFrame(pc_.frontend());

  std::array<std::string, 25> expected;
  // The row is converted before the title is laid over it. After conversion each column is one
  // byte, so index 35 is column 36; in UTF-8 the frame's characters would shift it.
  for (std::size_t row = 1; row <= 11; ++row) expected[row - 1] = Cp437(kMainScreenRows[row - 1]);
  expected[1].replace(35, std::string(kTitle).size(), kTitle);
  for (std::size_t row = 12; row <= 24; ++row)
    expected[row - 1] = Cp437("│") + std::string(78, ' ') + Cp437("│");
  expected[24] = Cp437(kBottomRow);

  // Row 10 and rows 12 to 24 are left out because the selector writes its path line and its list
  // there.
  for (int row : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 25}) {
    EXPECT_EQ(Cells(shown, row, 1, 80), expected[static_cast<std::size_t>(row - 1)])
        << "row " << row;
    for (int column = 1; column <= 80; ++column)
      EXPECT_EQ(CellAt(shown, column, row).attribute, ExpectedAttribute(column, row))
          << "column " << column << ", row " << row;
  }
  // Row 10 is the selector's path line between the frame's sides.
  EXPECT_EQ(Cells(shown, 10, 1, 1), Cp437("│"));
  EXPECT_EQ(Cells(shown, 10, 80, 80), Cp437("│"));
  EXPECT_FALSE(shown.cursorVisible) << "the cursor is hidden while the program runs";
}

TEST_F(ProgramTest, TheNoticeLineEndsBeforeTheFrame) {
  // The title starts after 35 columns, and 35 + 41 = 76 stays below column 80, where the frame's
  // right side stands.
  EXPECT_LE(35 + std::string(kTitle).size(), 79u);
}

TEST_F(ProgramTest, EscRightAwayClearsTheScreenAndGivesTheCursorBack) {
  pc_.frontend().Type(keystroke::kEsc);
  EXPECT_EQ(pc_.Run(ProgramMain), 0);
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      // ASSERT stops at the first wrong cell instead of reporting up to 2000 of them.
      ASSERT_EQ(pc_.CharacterAt(column, row), ' ') << column << "," << row;
      ASSERT_EQ(pc_.AttributeAt(column, row), 0x07) << column << "," << row;
    }
  const pc::TextPicture shown = Shown();
  EXPECT_TRUE(shown.cursorVisible);
  // The shape is given in scan lines of the character cell, 11 to 12 here and 6 to 7 on the colour
  // adapter. The cursor position in a TextPicture counts from 0, so this is the top left corner.
  EXPECT_EQ(shown.cursorFirstLine, 11);
  EXPECT_EQ(shown.cursorLastLine, 12);
  EXPECT_EQ(shown.cursorRow, 0);
  EXPECT_EQ(shown.cursorColumn, 0);
  EXPECT_FALSE(crt::BreakCheck()) << "the console's own Ctrl-Break check stays off";
}

class ColourProgramTest : public ProgramTest {
 protected:
  // The equipment word is set before the program starts, so start-up already finds the colour
  // adapter.
  ColourProgramTest() : ProgramTest(pc::MachineSetup{.equipment = 0x0021}) {}
};

TEST_F(ColourProgramTest, OnAColourAdapterTheScreenIsAtB800AndTheCursorEndsAsLines6To7) {
  pc_.frontend().Type(keystroke::kEsc);
  EXPECT_EQ(pc_.Run(ProgramMain), 0);
  const pc::TextPicture& shown = MainScreenFrame(pc_.frontend());
  EXPECT_EQ(Cells(shown, 25, 1, 1), Cp437("└"));
  // Cp437 gives 11 characters here, and the cut to 10 leaves the à out: a blank and "Luminosit"
  // fill columns 3 to 12.
  EXPECT_EQ(Cells(shown, 5, 3, 12), Cp437(" Luminosità").substr(0, 10));
  const pc::TextPicture after = Shown();
  EXPECT_TRUE(after.cursorVisible);
  EXPECT_EQ(after.cursorFirstLine, 6);
  EXPECT_EQ(after.cursorLastLine, 7);
  EXPECT_EQ(Cells(after, 1, 1, 80), std::string(80, ' '));
}

class CtrlBreakTest : public ProgramTest, public ::testing::WithParamInterface<bool> {
 protected:
  CtrlBreakTest() : ProgramTest(pc::MachineSetup{.extendedBreak = GetParam()}) {}
};

TEST_P(CtrlBreakTest, ExtendedCheckingEndsAsItWasFound) {
  // Checks that the machine really starts in the state under test. Both states are run because a
  // program that always left the same one behind would pass with only one of them.
  ASSERT_EQ(dos::GetExtendedBreak(), GetParam());
  pc_.frontend().Type(keystroke::kEsc);
  EXPECT_EQ(pc_.Run(ProgramMain), 0);
  EXPECT_EQ(dos::GetExtendedBreak(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(OnAndOff, CtrlBreakTest, ::testing::Bool());

// The hooks at work inside the selector's key loop.
class ProgramWithFilesTest : public ProgramTest {
 protected:
  ProgramWithFilesTest() {
    // The list is sorted by name, so PICTURE.GIF is under the highlight at the start and WRONG.GIF
    // is one Right away.
    directory_.Write("PICTURE.GIF", Gif());
    directory_.Write("WRONG.GIF", "no picture at all");
  }

  // The frames shown while the program waited for its keys, in order.
  std::vector<pc::TextPicture> TextFrames() {
    // Graphics frames are dropped, so an index into the result counts text screens only. The
    // pictures are copies.
    std::vector<pc::TextPicture> frames;
    for (const pc::MonitorPicture& frame : pc_.frontend().frames())
      if (frame.kind == pc::PictureKind::kText) frames.push_back(frame.text);
    return frames;
  }
  static int MarkedStep(const pc::TextPicture& shown, int row) {
    for (int column = 17; column <= 25; ++column)
      if (CellAt(shown, column, row).attribute == 0x70) return column;
    return 0;
  }
};

TEST_F(ProgramWithFilesTest, HotKeysReachThePanelFromTheList) {
  // Alt-S opens the panel, two Rights raise the brightness to 2 and Esc returns to the list. There
  // Alt-V switches the sound off and on, Alt-D restores the defaults and the last Esc ends the
  // program.
  pc_.frontend().Type({keystroke::kAltS, keystroke::kRight, keystroke::kRight, keystroke::kEsc,
                       keystroke::kAltV, keystroke::kAltV, keystroke::kAltD, keystroke::kEsc});
  EXPECT_EQ(pc_.Run(ProgramMain), 0);
  EXPECT_EQ(pc_.frontend().KeysLeft(), 0u);

  // Equal neighbours are merged, so only changes remain: 21 at the start, 22 and 23 for the two
  // Rights, then 21 again.
  std::vector<int> marks;  // the first bar's marked step, frame after frame
  for (const pc::TextPicture& frame : TextFrames())
    if (frame.cells[0].character == 0xDA && (marks.empty() || marks.back() != MarkedStep(frame, 5)))
      marks.push_back(MarkedStep(frame, 5));
  EXPECT_EQ(marks, (std::vector<int>{21, 22, 23, 21})) << "Alt-D in the list redrew the default";

  const auto& tones = pc_.frontend().tones();
  ASSERT_EQ(tones.size(), 2u) << "the sound switched off silently, then on with its tone";
  EXPECT_EQ(tones[0].hertz, 600u);
}

TEST_F(ProgramWithFilesTest, ALoadFromTheListComesBackToTheSameScreen) {
  // In order: choose the file, accept the image, leave the picture, end the program.
  pc_.frontend().Type({keystroke::kEnter, keystroke::kEnter, keystroke::kEsc, keystroke::kEsc});
  EXPECT_EQ(pc_.Run(ProgramMain), 0);
  EXPECT_EQ(pc_.frontend().KeysLeft(), 0u);

  bool graphicsShown = false;
  for (const pc::MonitorPicture& frame : pc_.frontend().frames())
    graphicsShown |= frame.kind == pc::PictureKind::kGraphics;
  EXPECT_TRUE(graphicsShown);
  const std::vector<pc::TextPicture> frames = TextFrames();
  // The least needed is the list, the prompt and the list again. The prompt is therefore the
  // second text frame, and front and back are the list before and after the load.
  ASSERT_GE(frames.size(), 3u);
  EXPECT_EQ(Cells(frames[1], 8, 36, 59), "Premere <INVIO> o <ESC>.");
  EXPECT_EQ(Cells(frames[1], 2, 15, 22), "PICTURE ");
  EXPECT_EQ(frames.back(), frames.front()) << "the list's screen, cell for cell, cursor hidden";
}

TEST_F(ProgramWithFilesTest, AFailedLoadIsReportedAndTheListGoesOn) {
  // WRONG.GIF is the second entry: Right moves the highlight onto it. The
  // first Esc comes during the beep, and the message drops it.
  pc_.frontend().Type(
      {keystroke::kRight, keystroke::kEnter, keystroke::kEsc, keystroke::kEnter, keystroke::kEsc});
  EXPECT_EQ(pc_.Run(ProgramMain), 0);
  EXPECT_EQ(pc_.frontend().KeysLeft(), 0u);
  const std::vector<pc::TextPicture> frames = TextFrames();
  ASSERT_GE(frames.size(), 3u);
  // The last frame is the list waiting for the final Esc, so the one before it is the message
  // waiting for its Enter.
  const pc::TextPicture& report = frames[frames.size() - 2];
  EXPECT_EQ(Cells(report, 8, 36, 65), "Identificativo GIF non valido.");
  EXPECT_EQ(Cells(report, 2, 15, 19), "WRONG");
  EXPECT_EQ(Cells(frames.back(), 2, 15, 22), "-       ");
  EXPECT_EQ(Cells(frames.back(), 8, 34, 75), std::string(42, ' '));
  EXPECT_EQ(pc_.frontend().tones().front().hertz, 50u);
}

TEST_F(ProgramTest, EnterOnAnEmptyListStartsTheSelectorAgain) {
  // Each Enter on the empty list ends one run of the selector without a file, and the program
  // starts the next. Both being used up shows that neither ended the program.
  pc_.frontend().Type({keystroke::kEnter, keystroke::kEnter, keystroke::kEsc});
  EXPECT_EQ(pc_.Run(ProgramMain), 0);
  EXPECT_EQ(pc_.frontend().KeysLeft(), 0u) << "only Esc ends the program";
}

TEST(HexWordTest, FourUpperCaseDigitsWithLeadingZeros) {
  EXPECT_EQ(HexWord(0), "0000");
  // The leading zeros keep the width fixed, which the positions in the error report below depend
  // on.
  EXPECT_EQ(HexWord(15), "000F");
  EXPECT_EQ(HexWord(0x1234), "1234");
  EXPECT_EQ(HexWord(0xBEEF), "BEEF");
  EXPECT_EQ(HexWord(65535), "FFFF");
}

// A keyboard that breaks down after a few keys: the run faults in the
// selector's key wait.
class FaultingFrontend : public frontend::ScriptedFrontend {
 public:
  // The throw comes before the base class is called, so the failing wait takes no key. With
  // nothing typed, the first wait already fails.
  void AwaitKey(pc::Machine& machine) override {
    if (KeysLeft() == 0) throw std::logic_error("the keyboard broke");
    ScriptedFrontend::AwaitKey(machine);
  }
};

TEST(InternalErrorReportTest, AFaultEndsWithTheReportAndExitCode1) {
  // Declared before the machine, which is given its address, so that it is destroyed after it.
  FaultingFrontend frontend;
  pc::MachineSetup setup;
  setup.frontend = &frontend;
  setup.extendedBreak = true;
  pc::Machine machine(std::move(setup));
  pc::MachineScope scope(machine);

  // The fault must come back as an exit code and not as an exception leaving RunProgram.
  EXPECT_EQ(pc::RunProgram(machine, ProgramMain), 1);

  pc::MonitorPicture picture;
  // The screen is read from the machine itself, since the report is written after the failed wait
  // and no later wait records it.
  machine.ScanOut(picture);
  const pc::TextPicture& shown = picture.text;
  // The report is written at the cursor, which the selector leaves after its
  // last cell: it wraps at the screen's right edge and scrolls the screen.
  std::string screen;
  // Joining the rows lets the search find a report that is broken at the right edge. Index p of
  // the joined text lies on row p / 80 + 1.
  for (int row = 1; row <= 25; ++row) screen += Cells(shown, row, 1, 80);
  const std::size_t start = screen.find("Errore interno");
  ASSERT_NE(start, std::string::npos) << "the report is on the screen";
  const std::string report = screen.substr(start);
  // These 32 characters are followed by four digits, a colon at index 36 and four more digits,
  // which puts the closing ")." at 41.
  EXPECT_EQ(report.substr(0, 32), "Errore interno (codice 217, PC =");
  EXPECT_EQ(report.substr(41, 2), ").");
  EXPECT_EQ(report[36], ':');
  // For example, a report starting at index 950 ends at 992, and 992 / 80 + 1 is row 13; the next
  // sentence is then on row 14 and the cursor on row 15.
  const int endRow = static_cast<int>((start + 42) / 80) + 1;  // the row of ")."
  EXPECT_EQ(Cells(shown, endRow + 1, 1, 20), "Contattare l'autore.");
  EXPECT_EQ(crt::CursorRow(), endRow + 2) << "the line is ended";
  EXPECT_EQ(crt::CursorColumn(), 1);
  // The first letter is left out so that the search matches it in upper or lower case.
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(Cells(shown, row, 1, 80).find("untime"), std::string::npos) << "no runtime line";

  EXPECT_FALSE(shown.cursorVisible) << "the cursor stays hidden";
  // Checking was on in the setup, so this differs from a normal end, which puts back the state it
  // found.
  EXPECT_FALSE(dos::GetExtendedBreak()) << "Ctrl-Break checking stays off";
}

}  // namespace
