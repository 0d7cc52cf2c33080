// Loading a chosen file: the image prompt, the screen kept across the load,
// and the report of every load result.

#include "shell/load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "console/console.h"
#include "display/display.h"
#include "platform/crt.h"
#include "platform/keystrokes.h"
#include "platform/memory.h"
#include "shell/program.h"
#include "shell/shell.h"
#include "shell/state.h"
#include "shell_test_support.h"

namespace {

using keystroke::kEnter;
using keystroke::kEsc;

// WithDirectory comes first among the bases because bases are built in order: directory_ has to
// exist before OnDrive hands it to ShellTest as a drive, and it is destroyed only after the shell
// is gone. The tests write their files into directory_, type keys ahead, load, and then look at
// the frames recorded at each key wait or at the screen left behind.
class LoadTest : protected WithDirectory, public ShellTest {
 protected:
  // The default 0x8000 paragraphs of 16 bytes are 512 KB. The amount is fixed when the machine is
  // built, so a test that needs less memory has to pass it here.
  explicit LoadTest(uint16_t freeParagraphs = 0x8000)
      : ShellTest(OnDrive(directory_, {.freeParagraphs = freeParagraphs})) {
    // The order matters: before_ is copied last, so it holds the finished main screen that
    // ChangedCells compares with.
    DrawMainScreen();
    crt::SetAttribute(0x07);  // as the selector leaves it after drawing its list
    std::copy_n(memory::Far(ScreenSegment(), 0), before_.size(), before_.begin());
  }

  // LoadChosenFile as the selector calls it, with Enter in the key.
  void Load(const std::string& path, std::initializer_list<uint16_t> keys) {
    // The keys are queued first because LoadChosenFile returns only after its prompts and messages
    // have been answered. The list must be exact, since a key left over fails the check at the
    // end.
    pc_.frontend().Type(keys);
    uint8_t key = 13;
    LoadChosenFile(Text<255>(path), key);
    EXPECT_EQ(key, 0) << "the selector stays in its list";
    EXPECT_EQ(pc_.frontend().KeysLeft(), 0u);
  }

  // The cells that differ from the screen before the load, as "column,row".
  std::vector<std::string> ChangedCells() const {
    // Both the character and the attribute byte count as a change. With two bytes to a cell and
    // 160 to a row, offset 190 gives 95 % 80 + 1 = 16 and 190 / 160 + 1 = 2, so "16,2".
    std::vector<std::string> changed;
    const uint8_t* screen = memory::Far(ScreenSegment(), 0);
    for (std::size_t i = 0; i < 4000; i += 2)
      if (screen[i] != before_[i] || screen[i + 1] != before_[i + 1])
        changed.push_back(std::to_string(i / 2 % 80 + 1) + "," + std::to_string(i / 160 + 1));
    return changed;
  }

  // The first (or last) frame shown while a key was awaited, by what it holds.
  const pc::TextPicture* FrameWith(int row, int column, const std::string& text) {
    // The result points into the frontend's own list of frames and is null when no frame matches,
    // so callers assert on it before reading cells.
    for (const pc::MonitorPicture& frame : pc_.frontend().frames())
      if (Holds(frame, row, column, text)) return &frame.text;
    return nullptr;
  }
  // Needed when one test loads several times: the frames of earlier loads stay in the list, and
  // FrameWith would find the first load's prompt again.
  const pc::TextPicture* LastFrameWith(int row, int column, const std::string& text) {
    const auto& frames = pc_.frontend().frames();
    for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame)
      if (Holds(*frame, row, column, text)) return &frame->text;
    return nullptr;
  }
  // The last column is inclusive: 24 characters from column 36 are compared with columns 36 to 59.
  // The length is counted in bytes, so accented text must go through Cp437 first to have one byte
  // per cell.
  static bool Holds(const pc::MonitorPicture& frame, int row, int column, const std::string& text) {
    return frame.kind == pc::PictureKind::kText &&
           Cells(frame.text, row, column, column + int(text.size()) - 1) == text;
  }

  ScreenImage before_{};
};

TEST_F(LoadTest, TheImagePromptShowsNameVersionAndSize) {
  // The blank after the name in the path and the extension must not reach the name field, which is
  // read two columns past the seven letters to show that.
  directory_.Write("PICTURE.GIF", Gif());
  Load("C:\\PICTURE.GIF ", {kEsc});
  const pc::TextPicture* prompt = FrameWith(8, 36, "Premere <INVIO> o <ESC>.");
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(Cells(*prompt, 2, 15, 23), "PICTURE  ");
  EXPECT_EQ(Cells(*prompt, 3, 15, 26), "87a, 2x2x2  ");
  // The version takes columns 15 to 17 and its comma 18, so the width starts at 20 and the first x
  // is at 21. Values are white and the punctuation between them light grey.
  const auto attribute = [&](int column, int row) {
    return CellAt(*prompt, column, row).attribute;
  };
  EXPECT_EQ(attribute(15, 2), 0x0F);
  EXPECT_EQ(attribute(15, 3), 0x0F);  // 8
  EXPECT_EQ(attribute(18, 3), 0x07);  // ,
  EXPECT_EQ(attribute(20, 3), 0x0F);  // 1
  EXPECT_EQ(attribute(21, 3), 0x07);  // x
  EXPECT_EQ(attribute(36, 8), 0x0F);
}

// The version is three bytes of the file: control bytes among them show as
// their glyphs (BEL a bullet, CR a note, LF and BS inverse circles and
// squares) and are not obeyed, so nothing sounds and nothing moves; a
// backslash is no colour code.
TEST_F(LoadTest, TheVersionsBytesAreShownAsGlyphsNotObeyed) {
  for (std::string version : {"\a\r\n", "\b\\G"}) {
    SCOPED_TRACE(testing::PrintToString(version));
    std::string gif = Gif();
    // The version follows the three signature bytes, and replacing three bytes by three keeps
    // every later offset of the file.
    gif.replace(3, 3, version);
    directory_.Write("CONTROLS.GIF", gif);
    Load("C:\\CONTROLS.GIF", {kEsc});
    // The second pass must not read the first pass's prompt, which holds the same text at the same
    // place.
    const pc::TextPicture* prompt = LastFrameWith(8, 36, "Premere <INVIO> o <ESC>.");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(Cells(*prompt, 3, 15, 24), version + ", 2x2x2");
    for (int column = 15; column <= 17; ++column)
      EXPECT_EQ(CellAt(*prompt, column, 3).attribute, 0x0F) << "column " << column;
    // These rows border on the ones the prompt writes (2, 3 and 8). A line feed or carriage return
    // that was obeyed would put later text into the wrong cells. Only characters are compared,
    // taken from the even bytes of before_.
    for (int row : {1, 4, 5, 9}) {
      std::string before;
      for (std::size_t i = 0; i < 80; ++i)
        before += static_cast<char>(before_[static_cast<std::size_t>(row - 1) * 160 + 2 * i]);
      EXPECT_EQ(Cells(*prompt, row, 1, 80), before) << "row " << row;
    }
    EXPECT_TRUE(pc_.frontend().tones().empty()) << "the bell rang";
  }
}

TEST_F(LoadTest, EscAtThePromptLeavesTheScreenAsItWas) {
  directory_.Write("PICTURE.GIF", Gif());
  Load("C:\\PICTURE.GIF ", {kEsc});
  EXPECT_TRUE(ChangedCells().empty());
  EXPECT_TRUE(pc_.frontend().tones().empty());
  EXPECT_FALSE(Shown().cursorVisible);
}

TEST_F(LoadTest, ASuccessfulLoadLeavesTheScreenAsItWas) {
  directory_.Write("PICTURE.GIF", Gif());
  // Enter accepts the image at the prompt and Esc leaves the picture.
  Load("C:\\PICTURE.GIF ", {kEnter, kEsc});
  bool graphicsShown = false;
  // A graphics frame proves that the picture was really shown; without it, an unchanged screen
  // could also mean that nothing was loaded.
  for (const pc::MonitorPicture& frame : pc_.frontend().frames())
    graphicsShown |= frame.kind == pc::PictureKind::kGraphics;
  EXPECT_TRUE(graphicsShown);
  EXPECT_TRUE(ChangedCells().empty());
  EXPECT_TRUE(pc_.frontend().tones().empty());
  const pc::TextPicture shown = Shown();
  EXPECT_FALSE(shown.cursorVisible) << "hidden again after the mode switches";
}

TEST_F(LoadTest, ASecondImageIsPromptedOnABlankScreen) {
  directory_.Write("TWO.GIF", Gif(1, 1, 2));
  // Enter accepts the first image, the first Esc leaves its picture and the second Esc declines
  // the next image.
  Load("C:\\TWO.GIF", {kEnter, kEsc, kEsc});
  const pc::TextPicture* second = nullptr;
  // There is no break, so the last match wins: the first image's prompt has the same text but
  // stands on the framed main screen.
  for (const pc::MonitorPicture& frame : pc_.frontend().frames())
    if (frame.kind == pc::PictureKind::kText && Cells(frame.text, 8, 36, 47) == "Premere <INV")
      second = &frame.text;  // the last prompt
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Cells(*second, 1, 1, 80), std::string(80, ' ')) << "no frame";
  EXPECT_EQ(Cells(*second, 2, 1, 20), std::string(14, ' ') + "TWO   ");
  EXPECT_EQ(Cells(*second, 3, 1, 24), std::string(14, ' ') + "87a, 1x1x2");
  EXPECT_EQ(Cells(*second, 9, 1, 80), std::string(80, ' '));
  EXPECT_TRUE(ChangedCells().empty()) << "declining is reported by nothing";
  EXPECT_TRUE(pc_.frontend().tones().empty());
}

// One failing load. The keys are those used up before the failure is reported, and the message is
// UTF-8, converted to the screen's code page by the test.
struct FailureCase {
  const char* name;
  std::string bytes;  // empty: no file at all
  std::vector<uint16_t> keysBeforeTheMessage;
  std::string message;
  uint16_t freeParagraphs = 0x8000;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class LoadFailureTest : public LoadTest, public ::testing::WithParamInterface<FailureCase> {
 protected:
  // The parameter is already set when the fixture is constructed, so the memory size can come from
  // the case.
  LoadFailureTest() : LoadTest(GetParam().freeParagraphs) {}
};

TEST_P(LoadFailureTest, NameBeepAndMessageUntilEnterThenTheNameFieldIsReset) {
  const FailureCase& c = GetParam();
  // Without a file the open fails with DOS error 2, which the Missing case expects.
  if (!c.bytes.empty()) directory_.Write("ABCDEFGH.GIF", c.bytes);
  for (uint16_t key : c.keysBeforeTheMessage) pc_.frontend().Type(key);
  // Esc is typed during the beep and dropped by the message; Enter ends it.
  pc_.frontend().Type({kEsc, kEnter});
  uint8_t key = 13;
  LoadChosenFile("C:\\ABCDEFGH.GIF", key);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(pc_.frontend().KeysLeft(), 0u);

  // è is two bytes in UTF-8 but one in code page 437; unconverted, the text would be compared over
  // one column too many.
  const std::string message = Cp437(c.message);
  const pc::TextPicture* report = FrameWith(8, 36, message);
  ASSERT_NE(report, nullptr) << c.message;
  EXPECT_EQ(Cells(*report, 2, 15, 22), "ABCDEFGH");
  // Cells are stored row by row from zero, so 80 + 14 is row 2, column 15, and 7 * 80 + 35 below
  // is row 8, column 36.
  EXPECT_EQ(report->cells[80 + 14].attribute, 0x0F);
  EXPECT_EQ(Cells(*report, 3, 15, 16), "- ") << "the version field was restored";
  EXPECT_EQ(report->cells[7 * 80 + 35].attribute, 0x0F);

  const auto& tones = pc_.frontend().tones();
  // One beep makes two entries, its start at 50 Hz and its end at 0 Hz, so their distance is its
  // length.
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].hertz, 50u);
  EXPECT_EQ(tones[1].hertz, 0u);
  EXPECT_EQ(tones[1].atMilliseconds - tones[0].atMilliseconds, 400u);

  EXPECT_EQ(Cells(2, 15, 22), "-       ");
  EXPECT_EQ(Cells(8, 34, 75), std::string(42, ' '));
  // Column 15 is not among the allowed changes because the '-' put back there equals the one
  // before. stoi stops at the comma, so "16,2" gives column 16, and the rest gives row 2.
  for (const std::string& cell : ChangedCells()) {
    const int column = std::stoi(cell);
    const int row = std::stoi(cell.substr(cell.find(',') + 1));
    EXPECT_TRUE((row == 2 && 16 <= column && column <= 22) || row == 8) << cell;
  }
}

// TooLarge is one pixel over the width limit and is found only after the prompt, hence its Enter.
// Truncated keeps the six header bytes and two more. NoMemory has one paragraph less than the
// image buffer needs.
INSTANTIATE_TEST_SUITE_P(
    EveryResult, LoadFailureTest,
    ::testing::Values(
        FailureCase{"NotGif", "PNG, or so it says", {}, "Identificativo GIF non valido."},
        FailureCase{"Damaged", Gif(1, 1, 1, /*aspect=*/49), {}, "Il file GIF è danneggiato."},
        FailureCase{"Truncated", Gif().substr(0, 8), {}, "Il file GIF è danneggiato."},
        FailureCase{"TooLarge", Gif(801, 1), {kEnter}, "Immagine troppo grande (max 800x600)."},
        FailureCase{"Missing", "", {}, "Errore DOS (codice 2)."},
        FailureCase{"NoMemory", Gif(), {}, "Memoria insufficiente.", kImageBufferParagraphs - 1}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(LoadTest, WithTheSoundOffAFailureIsReportedWithoutTheTone) {
  Shell().SoundOn = false;
  directory_.Write("PICTURE.GIF", "not a picture");
  Load("C:\\PICTURE.GIF", {kEsc, kEnter});
  EXPECT_NE(FrameWith(8, 36, "Identificativo GIF non valido."), nullptr);
  EXPECT_TRUE(pc_.frontend().tones().empty());
  // The beep's 400 ms wait must go along with the tone, or a silent failure would still pause.
  for (uint16_t delay : pc_.frontend().delays()) EXPECT_NE(delay, 400);
}

// The selector's path holds up to 79 characters and the entry's name comes
// after it, so the chosen file's path can pass 79: the name field still
// shows the file's own name, at the prompt and in a failure report.
TEST_F(LoadTest, TheNameFieldShowsTheFilesNameWhateverThePathsLength) {
  // The DOS path and the host path grow together: 3 characters and eight times 9 make 75, and the
  // 11 of PICTURE.GIF bring the path to 86.
  std::string directory = "C:\\";
  std::filesystem::path host = directory_.path();
  for (int level = 0; level < 8; ++level) {  // 75 characters, the file's name past 79
    host /= "ABCDEFGH";
    directory += "ABCDEFGH\\";
  }
  std::filesystem::create_directories(host);
  std::ofstream(host / "PICTURE.GIF", std::ios::binary) << Gif();
  std::ofstream(host / "NOTAGIF.GIF", std::ios::binary) << "not a picture";
  ASSERT_EQ(directory.size(), 75u);

  Load(directory + "PICTURE.GIF  ", {kEsc});
  const pc::TextPicture* prompt = FrameWith(8, 36, "Premere <INVIO> o <ESC>.");
  ASSERT_NE(prompt, nullptr) << "the file was opened";
  EXPECT_EQ(Cells(*prompt, 2, 15, 23), "PICTURE  ");

  Load(directory + "NOTAGIF.GIF  ", {kEsc, kEnter});
  const pc::TextPicture* report = FrameWith(8, 36, "Identificativo GIF non valido.");
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(Cells(*report, 2, 15, 23), "NOTAGIF  ");
  EXPECT_EQ(Cells(2, 15, 22), "-       ");
}

TEST_F(LoadTest, TheVersionLineIsNotCutAndABackslashInItIsShown) {
  // ConfirmImage is called directly, so no file is needed for these extreme sizes. The letter is
  // ignored and Enter accepts.
  pc_.frontend().Type({keystroke::Letter('x'), kEnter});
  EXPECT_TRUE(ConfirmImage("C:\\PICS\\WIDE.GIF", "8\\R", 65535, 65535, 256));
  EXPECT_EQ(Cells(3, 15, 34), "8\\R, 65535x65535x256") << "over the line at column 32";
  // Column 16 holds the backslash, which is followed by an R.
  EXPECT_EQ(pc_.AttributeAt(16, 3), 0x0F) << "no reverse video from the file's bytes";
  EXPECT_EQ(Cells(8, 36, 61), "Decompressione in corso...");
  EXPECT_EQ(Cells(2, 15, 18), "WIDE");

  pc_.frontend().Type({keystroke::kUp, kEsc});
  EXPECT_FALSE(ConfirmImage("C:\\WIDE.GIF", "89a", 1, 1, 2));
  EXPECT_EQ(Cells(8, 36, 59), "Premere <INVIO> o <ESC>.") << "the prompt stays";
}

TEST(LoadResultMessageTest, EveryResult) {
  EXPECT_EQ(LoadResultMessage(kLoadOk), "");
  EXPECT_EQ(LoadResultMessage(kLoadNotGif), "Identificativo GIF non valido.");
  EXPECT_EQ(LoadResultMessage(kLoadDamaged), Cp437("Il file GIF è danneggiato."));
  EXPECT_EQ(LoadResultMessage(kLoadTruncated), Cp437("Il file GIF è danneggiato."));
  EXPECT_EQ(LoadResultMessage(kLoadDeclined), "");
  // Codes without a message of their own give an empty string, as success and a declined image do.
  EXPECT_EQ(LoadResultMessage(static_cast<LoadResult>(-5)), "");
  EXPECT_EQ(LoadResultMessage(kLoadNoMemory), "Memoria insufficiente.");
  EXPECT_EQ(LoadResultMessage(kLoadTooLarge), "Immagine troppo grande (max 800x600).");
  EXPECT_EQ(LoadResultMessage(static_cast<LoadResult>(-8)), "");
  EXPECT_EQ(LoadResultMessage(DosFailure(2)), "Errore DOS (codice 2).");
  EXPECT_EQ(LoadResultMessage(DosFailure(21)), "Errore DOS (codice 21).");
  EXPECT_EQ(LoadResultMessage(DosFailure(32767)), "Errore DOS (codice 32767).");
}

}  // namespace
