#include "shell/program.h"

#include <string_view>

#include "base/cp437.h"
#include "base/text.h"
#include "base/version.h"
#include "console/console.h"
#include "display/display.h"
#include "gif/gif.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "platform/runtime.h"
#include "selector/selector.h"
#include "shell/load.h"
#include "shell/params.h"
#include "shell/screen_helpers.h"
#include "shell/shell.h"
#include "shell/state.h"

namespace {

constexpr uint8_t kLightGrey = 0x07;

// The title and, after "- ", the program's notice line, which must end
// before the frame at column 80.
constexpr std::string_view Notice = "Visualizzatore di file GIF";
constexpr Text<64> TitleStart = [] {
  Text<64> start = "\\WVedigra ";
  start += kVersion;
  return start += " - ";
}();
constexpr Text<64> Title = [] {
  Text<64> title = TitleStart;
  return title += Notice;
}();
static_assert(Notice.size() <= 29 && Title.Length() == TitleStart.Length() + Notice.size());

struct ScreenLine {
  void (*Draw)(uint8_t column, uint8_t row, uint8_t length);
  uint8_t Column, Row, Length;
};

// In this order: later cells overwrite earlier ones at the crossings.
constexpr ScreenLine MainScreenLines[] = {
    {DrawHLine, 1, 9, 80},  {DrawVLine, 32, 1, 9},  {DrawHLine, 32, 3, 49},
    {DrawHLine, 1, 11, 80}, {DrawHLine, 32, 7, 49}, {DrawHLine, 1, 4, 32},
};

struct ScreenText {
  uint8_t Column, Row;
  std::string_view Text;
};

// The labels end so that the name and version start at column 15 and the
// parameter values at column 17, where the load prompt and the panel write.
constexpr ScreenText MainScreenTexts[] = {
    {36, 2, Title},
    {36, 4, "\\GUsare i tasti cursore ed <INVIO> per"},
    {36, 5, "\\Gselezionare il file, <ESC> per uscire,"},
    {36, 6, "\\G<ALT-S> per cambiare i parametri immagine."},
    {2, 2, "       \\GNome: \\W-"},
    {2, 3, "   \\GVersione: \\W-"},
    {2, 5, "  \\GLuminosità : \\W----\\RO\\W++++"_cp437},
    {2, 6, "   \\GContrasto : \\W----\\RO\\W++++"},
    {2, 7, "      \\GZoom X : \\WAuto"},
    {2, 8, "      \\GZoom Y : \\WAuto"},
};

Text<6> SignedNumberText(int16_t value) {
  Text<6> text;
  if (value < 0) text += '-';
  text += NumberText(static_cast<uint16_t>(value < 0 ? -value : value));
  return text;
}

void ShutDown() {
  SetCursorShape(NormalCursor());
  // The whole attribute, not the text colour alone: a background left by a
  // reverse-video cell would stay on the screen given back to DOS.
  crt::SetAttribute(kLightGrey);
  crt::ClearWindow();
  dos::SetExtendedBreak(Shell().SavedBreak);
  runtime::SetExitProcedure(Shell().SavedExitProcedure);
  runtime::Halt(0);
}

}  // namespace

void ProgramMain() {
  InitToolkit();
  // Every module's state as a run starts; the shell's holds the defaults of
  // ImageSettings and SoundOn, and the three hooks.
  ResetSelector();
  ResetDecoder();
  ResetDisplay();
  ResetShell();

  Shell().SavedExitProcedure = runtime::GetExitProcedure();
  runtime::SetExitProcedure(InternalErrorReport);

  crt::SetBreakCheck(false);
  Shell().SavedBreak = dos::GetExtendedBreak();
  dos::SetExtendedBreak(false);

  SetCursorShape(kHiddenCursor);
  MainScreen();
  ShutDown();
}

void MainScreen() {
  DrawMainScreen();
  SetSelectorLayout(/*listLeft=*/4, /*listTop=*/11, /*listColumns=*/5, /*listRows=*/13,
                    /*pathLeft=*/5, /*pathTop=*/10, /*pathWidth=*/70, /*textColour=*/kLightGrey,
                    /*highlightInk=*/0);
  do {
    Shell().LastChoice = SelectFile("", "*.GIF", Shell().Hooks.File, Shell().Hooks.Key);
  } while (Shell().LastChoice != "!");
}

void DrawMainScreen() {
  crt::SetTextColour(kLightGrey);
  crt::SetWindow(1, 1, 80, 25);
  crt::ClearWindow();
  DrawFrame(kSingleFrame, kLightGrey);
  for (const ScreenLine& line : MainScreenLines) line.Draw(line.Column, line.Row, line.Length);
  for (const ScreenText& text : MainScreenTexts) WriteAt(text.Column, text.Row, text.Text);
  crt::SetTextColour(kLightGrey);
}

void InternalErrorReport() {
  const runtime::CodeAddress failure = runtime::ErrorAddress();
  Text<255> report = "Errore interno (codice ";
  report += SignedNumberText(runtime::ExitCode());
  report += ", PC =";
  report += HexWord(failure.segment);
  report += ':';
  report += HexWord(failure.offset);
  report += ").\r\nContattare l'autore.\r\n";
  crt::Write(report);

  runtime::ClearErrorAddress();
  runtime::SetExitCode(1);
  runtime::SetExitProcedure(Shell().SavedExitProcedure);
}

Text<4> HexWord(uint16_t value) {
  constexpr std::string_view HexDigits = "0123456789ABCDEF";
  char digits[4];
  for (int i = 3; i >= 0; --i, value >>= 4) digits[i] = HexDigits[value & 0xF];
  return std::string_view(digits, 4);
}
