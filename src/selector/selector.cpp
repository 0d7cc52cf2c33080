// The file selector: its layout, its path line and the loop of browses that
// follows the user through directories and drives until a file is chosen.

#include "selector/selector.h"

#include "platform/crt.h"
#include "platform/dos.h"
#include "selector/browse.h"
#include "selector/file_list.h"
#include "selector/selector_path.h"
#include "selector/selector_state.h"

namespace selector {

namespace {

SelectorState State;

// DOS's current directory of the current drive: C:\PICS, or C:\ at a root.
Text<79> CurrentDirectory() {
  char directory[64] = {};
  dos::GetCurrentDirectory(0, directory);
  Text<79> path;
  path += static_cast<char>('A' + dos::GetCurrentDrive());
  path += ":\\";
  path += directory;
  return path;
}

// The path followed by the mask, on PathWidth characters: a path too long
// for the line loses its end to "..\".
void ShowPath(const Text<79>& path, const Text<14>& mask) {
  const SelectorLayout& layout = Layout();
  Text<255> text = path;
  if (path.Length() + mask.Length() > layout.PathWidth) {
    int kept = layout.PathWidth - static_cast<int>(mask.Length()) - 3;
    text.Cut(kept > 0 ? static_cast<std::size_t>(kept) : 0);
    text += "..\\";
  }
  text += mask;
  crt::MoveCursor(layout.PathLeft, layout.PathTop);
  crt::Write(text);
  crt::Write(
      Blanks(static_cast<int16_t>(layout.PathWidth + layout.PathLeft - crt::CursorColumn())));
}

// A browse's result without its code and the blank after it, and without
// trailing blanks: "SCANS\", "..\", "A:\", "PICTURE.GIF".
Text<14> ResultName(const BrowseResult& result) {
  Text<14> name = result.View().substr(result.Length() < 2 ? result.Length() : 2);
  while (!name.Empty() && name.Last() == ' ') name.RemoveLast();
  return name;
}

}  // namespace

SelectorState& Selector() { return State; }

const SelectorLayout& Layout() { return State.Layout; }

}  // namespace selector

void SetSelectorLayout(uint8_t listLeft, uint8_t listTop, uint8_t listColumns, uint8_t listRows,
                       uint8_t pathLeft, uint8_t pathTop, uint8_t pathWidth, uint8_t textColour,
                       uint8_t highlightInk) {
  selector::State.Layout = {listLeft, listTop,   listColumns, listRows,    pathLeft,
                            pathTop,  pathWidth, textColour,  highlightInk};
}

Text<255> SelectFile(const Text<79>& path, const Text<14>& mask, FileHook fileHook,
                     KeyHook keyHook) {
  using namespace selector;
  Text<79> selectorPath = path.Empty() ? CurrentDirectory() : path;
  AddBackslash(selectorPath);
  while (true) {
    // The path line on black: after a highlighted cell the current attribute
    // has the highlight's background.
    crt::SetAttribute(0);
    crt::SetTextColour(Layout().TextColour);
    ShowPath(selectorPath, mask);
    BuildFileList(selectorPath, mask);
    BrowseResult result = Browse(selectorPath, fileHook, keyHook);
    Text<14> name = ResultName(result);
    switch (result[0]) {
      case 'p':
        EnterDirectory(selectorPath, name);
        break;
      case 'd':
        ChangeDrive(selectorPath, name[0]);
        break;
      case 'f': {
        Text<255> fullName = selectorPath;
        return fullName += name;
      }
      case 'x':
        return "!";
      default:
        return "?";
    }
  }
}

void ResetSelector() { selector::State = selector::SelectorState{}; }
