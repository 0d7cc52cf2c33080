/*
 * Carries a picked path through one load and hands control back to the file list. LoadChosenFile
 * calls LoadGif between saving and restoring the text screen, then passes a failure to
 * ReportFailure, which gets its wording from LoadResultMessage. ConfirmImage shows an image's
 * details and turns Enter or Esc into a yes or no.
 */
#include "shell/load.h"

#include <string_view>

#include "base/cp437.h"
#include "console/console.h"
#include "gif/gif.h"
#include "shell/screen_helpers.h"
#include "shell/shell.h"
#include "shell/state.h"

namespace {

constexpr uint16_t kFailureHertz = 50;
constexpr uint16_t kFailureMilliseconds = 400;

struct ResultMessage {
  LoadResult Result;
  std::string_view Message;
};

constexpr ResultMessage ResultMessages[] = {
    {kLoadNotGif, "Identificativo GIF non valido."},
    {kLoadDamaged, "Il file GIF è danneggiato."_cp437},
    {kLoadTruncated, "Il file GIF è danneggiato."_cp437},
    {kLoadNoMemory, "Memoria insufficiente."},
    {kLoadTooLarge, "Immagine troppo grande (max 800x600)."},
};

// The name field shows the file's own name. BaseName takes a path of at most
// 79 characters, and a file in a deep directory lies past that, so it is
// given the path's last component.
void ShowName(const Text<255>& path) {
  const std::string_view whole = path;
  // The colon counts as a separator too, so C:A.GIF gives A.GIF; with neither sign in the path,
  // the whole of it is used.
  const std::size_t directoryEnd = whole.find_last_of("\\:");
  Text<255> field = "\\W";
  field +=
      BaseName(directoryEnd == std::string_view::npos ? whole : whole.substr(directoryEnd + 1));
  WriteAt(15, 2, field);
}

void ReportFailure(const Text<255>& path, LoadResult result) {
  ShowName(path);
  Beep(kFailureHertz, kFailureMilliseconds);
  const Text<255> message = LoadResultMessage(result);
  if (!message.Empty()) ShowMessage(message);
  WriteAt(15, 2, "\\W-       ");
}

}  // namespace

bool ConfirmImage(const Text<255>& name, const Text<4>& version, uint16_t width, uint16_t height,
                  uint16_t colours) {
  ShowName(name);

  // The version is the file's own bytes: shown as they are, whatever they are.
  WriteAt(15, 3, "\\W");
  WriteGlyphs(version);
  Text<255> size = "\\G, \\W";
  size += NumberText(width);
  size += "\\Gx\\W";
  size += NumberText(height);
  size += "\\Gx\\W";
  size += NumberText(colours);
  WriteAt(0, 0, size);

  WriteAt(kMessageColumn, kMessageRow, "\\WPremere <INVIO> o <ESC>.");
  uint8_t key;
  WaitKeyIn(key, {kEnterKey, kEscKey});
  if (key == kEscKey) return false;
  WriteAt(kMessageColumn, kMessageRow, "\\WDecompressione in corso...");
  return true;
}

void LoadChosenFile(const Text<255>& path, uint8_t& key) {
  SaveScreen(Shell().SavedScreen);
  const ImageSettings& settings = Shell().Settings;
  const LoadResult result = LoadGif(settings.Brightness, settings.Contrast, settings.AutoZoomX,
                                    settings.AutoZoomY, Shell().Hooks.Info, path);
  // ReportFailure writes on the text screen, so the screen has to be back before it runs. A
  // declined image is not reported.
  RestoreScreen(Shell().SavedScreen);
  SetCursorShape(kHiddenCursor);
  if (result != kLoadOk && result != kLoadDeclined) ReportFailure(path, result);
  // Any value but 13 makes the selector's Choose return an empty result, so Browse goes on reading
  // keys, after a good load as well.
  key = 0;
}

Text<255> LoadResultMessage(LoadResult result) {
  // Positive results are DOS error codes: 5 gives "Errore DOS (codice 5).". Other results are
  // looked up in the table, and one it lacks gives an empty text, for which ReportFailure shows no
  // message.
  if (result > 0) {
    Text<255> message = "Errore DOS (codice ";
    message += NumberText(static_cast<uint16_t>(result));
    message += ").";
    return message;
  }
  for (const ResultMessage& entry : ResultMessages)
    if (entry.Result == result) return entry.Message;
  return {};
}
