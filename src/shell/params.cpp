/*
 * Keeps the four-row settings panel: brightness, contrast and the two zoom switches. HandleHotKey
 * takes scan codes and opens the panel through EditParams, whose loop draws, reads a key and lets
 * ActOnPanelKey change the shared Shell() state. The key actions draw nothing themselves; the next
 * turn of the loop shows their effect. Changes are made directly in the settings that
 * LoadChosenFile passes to LoadGif.
 */
#include "shell/params.h"

#include <string_view>

#include "platform/crt.h"
#include "platform/keystrokes.h"
#include "shell/screen_helpers.h"
#include "shell/state.h"

namespace {

// Scan codes of the extended keys.
constexpr uint8_t kAltS = keystroke::ScanCode(keystroke::kAltS);
constexpr uint8_t kAltD = keystroke::ScanCode(keystroke::kAltD);
constexpr uint8_t kAltV = keystroke::ScanCode(keystroke::kAltV);
constexpr uint8_t kUp = keystroke::ScanCode(keystroke::kUp);
constexpr uint8_t kDown = keystroke::ScanCode(keystroke::kDown);
constexpr uint8_t kLeft = keystroke::ScanCode(keystroke::kLeft);
constexpr uint8_t kRight = keystroke::ScanCode(keystroke::kRight);

constexpr uint16_t kParamRows = 4;
constexpr uint8_t kFirstScreenRow = 5;  // the screen row of ParamRow 0
constexpr uint8_t kLabelColumn = 3;
constexpr uint8_t kLabelWidth = 12;
constexpr uint8_t kValueColumn = 17;

constexpr uint8_t kNormal = 0x07;
constexpr uint8_t kHighlight = 0x70;

// DrawBar has one character for each value in this range, so its nine-character BarSteps must
// change along with these bounds.
constexpr int16_t kLowest = -4;
constexpr int16_t kHighest = 4;

constexpr uint16_t kToneHertz = 600;
constexpr uint16_t kToneMilliseconds = 50;

// Repaints all four rows, so the row highlighted before need not be known; a current of 4 matches
// none and clears the highlight.
void HighlightRow(uint16_t current) {
  for (uint16_t r = 0; r < kParamRows; ++r)
    SetAttrRun(kLabelColumn, static_cast<uint8_t>(kFirstScreenRow + r), kLabelWidth,
               r == current ? kHighlight : kNormal);
}

// Left (-1) or Right (+1) on the current row; a step past a bound is ignored.
void StepParam(int16_t step) {
  ImageSettings& settings = Shell().Settings;
  auto stepValue = [step](int16_t& value) {
    if (kLowest <= value + step && value + step <= kHighest)
      value = static_cast<int16_t>(value + step);
  };
  switch (Shell().ParamRow) {
    case 0:
      stepValue(settings.Brightness);
      break;
    case 1:
      stepValue(settings.Contrast);
      break;
    case 2:
      // A switch ignores the direction: Left and Right both flip it.
      settings.AutoZoomX = !settings.AutoZoomX;
      break;
    case 3:
      settings.AutoZoomY = !settings.AutoZoomY;
      break;
  }
}

void ActOnPanelKey(uint8_t scanCode) {
  switch (scanCode) {
    case kUp:
      // Adding 3 instead of taking 1 away keeps the row in 0 to 3: Up from row 0 gives (0 + 4 - 1)
      // % 4 = 3.
      Shell().ParamRow = static_cast<uint16_t>((Shell().ParamRow + kParamRows - 1) % kParamRows);
      break;
    case kDown:
      Shell().ParamRow = static_cast<uint16_t>((Shell().ParamRow + 1) % kParamRows);
      break;
    case kLeft:
      StepParam(-1);
      break;
    case kRight:
      StepParam(+1);
      break;
    case kAltD:
      SetDefaults();
      break;
    default:
      break;
  }
}

}  // namespace

void HandleHotKey(uint8_t scanCode) {
  switch (scanCode) {
    case kAltV:
      Shell().SoundOn = !Shell().SoundOn;
      Beep(kToneHertz, kToneMilliseconds);
      break;
    case kAltS:
      EditParams();
      break;
    case kAltD:
      SetDefaults();
      // No panel loop is running here to show the new values, so they are drawn at once.
      DrawParams();
      break;
    default:
      break;
  }
}

void EditParams() {
  WriteAt(kMessageColumn, kMessageRow, "\\WUsare i tasti cursore o <ALT-D>.");
  char key;
  do {
    HighlightRow(Shell().ParamRow);
    DrawParams();
    key = crt::ReadKey();
    // An extended key arrives as 0 and then its scan code. The second code is not stored in key,
    // so it cannot end the loop even if it equals Enter or Esc. Both of those keep the changes
    // made.
    if (key == 0) ActOnPanelKey(static_cast<uint8_t>(crt::ReadKey()));
  } while (key != kEnterKey && key != kEscKey);
  HighlightRow(kParamRows);  // none
  WriteBlanks(kMessageColumn, kMessageRow, 42);
}

// Changes the settings only: the panel row and the sound flag stay, and drawing is left to the
// caller.
void SetDefaults() { Shell().Settings = ImageSettings{}; }

void DrawParams() {
  const ImageSettings& settings = Shell().Settings;
  DrawBar(settings.Brightness, kFirstScreenRow);
  DrawBar(settings.Contrast, kFirstScreenRow + 1);
  DrawAutoFlag(settings.AutoZoomX, kFirstScreenRow + 2);
  DrawAutoFlag(settings.AutoZoomY, kFirstScreenRow + 3);
}

// Marks the character at value + 4: for 2 that is index 6, the second plus sign. A value outside
// -4 to 4 would leave the bar unmarked.
void DrawBar(int16_t value, uint8_t row) {
  constexpr std::string_view BarSteps = "----O++++";  // -4 to +4
  Text<255> text = "\\W";
  for (int16_t step = kLowest; step <= kHighest; ++step) {
    if (step == value) text += "\\R";
    text += BarSteps[static_cast<std::size_t>(step - kLowest)];
    if (step == value) text += "\\W";
  }
  WriteAt(kValueColumn, row, text);
}

void DrawAutoFlag(bool flag, uint8_t row) {
  // The blanks after "No" cover the last two letters of an earlier "Auto".
  WriteAt(kValueColumn, row, flag ? "\\WAuto" : "\\WNo  ");
}
