#include "frontend/browser/browser_frontend.h"

#include <emscripten.h>

#include "frontend/browser/browser_keys.h"
#include "platform/machine/machine.h"

namespace frontend::browser {

namespace {

// The page's side of each wait point and output (page/run.js, Module.page).
// A text screen comes with its cells (character and attribute, `columns` a
// row), for the page's text of the screen; any other picture with none.
EM_JS(void, ShowOnPage,
      (int kind, const uint8_t* pixels, int width, int height, int blinks, const uint8_t* cells,
       int columns, int rows),
      {
        Module.page.show(kind, HEAPU8.subarray(pixels, pixels + width * height), width, height,
                         blinks != 0, HEAPU8.subarray(cells, cells + columns * rows * 2), columns);
      });
EM_ASYNC_JS(void, WaitForKeyOnPage, (), { await Module.page.nextKey(); });
EM_ASYNC_JS(void, WaitForRefreshOnPage, (double deadline),
            { await Module.page.refresh(deadline); });
EM_JS(void, SoundOnPage, (int hertz), { Module.page.tone(hertz); });
EM_JS(void, BeepOnPage, (), { Module.page.beep(); });

uint64_t NowMilliseconds() { return static_cast<uint64_t>(emscripten_get_now()); }

// Calls itself until the engine's call stack is exhausted: through a
// volatile pointer, so that the compiler cannot make a loop of it.
int Descend(int depth);
int (*volatile descend)(int) = Descend;
int Descend(int depth) { return depth < 0 ? depth : descend(depth + 1) + 1; }

}  // namespace

bool BrowserFrontend::KeyDown(std::string_view key, std::string_view code, unsigned modifiers) {
  uint16_t keystroke = KeystrokeOf(key, code, modifiers);
  if (keystroke == 0) return false;
  // Held until the BIOS buffer has room; a few at most, as a PC's full
  // buffer drops a key, with the beep once a burst.
  if (keys_.size() < pc::kHeldKeys) {
    keys_.push_back(keystroke);
  } else if (droppedKeyBeep_.Dropped(NowMilliseconds())) {
    BeepOnPage();
  }
  // The program is at one of its waits: the key goes in at once.
  if (waiting_ != nullptr) TypeKeys(*waiting_);
  return true;
}

void BrowserFrontend::Show(pc::Machine& machine) { Present(machine); }

bool BrowserFrontend::Present(pc::Machine& machine) {
  machine.ScanOut(picture_);
  if (shownKnown_ && picture_ == shown_) return false;
  switch (picture_.kind) {
    case pc::PictureKind::kText:
      DrawText(picture_.text, raster_);
      break;
    case pc::PictureKind::kGraphics:
      DrawGraphics(picture_.graphics, raster_);
      break;
    case pc::PictureKind::kDark:
      DrawDark(raster_);
      break;
  }
  bool text = picture_.kind == pc::PictureKind::kText;
  static_assert(sizeof(pc::TextCell) == 2);
  ShowOnPage(static_cast<int>(raster_.kind), raster_.pixels.data(), raster_.width, raster_.height,
             raster_.blinks, reinterpret_cast<const uint8_t*>(picture_.text.cells.data()),
             text ? picture_.text.columns : 0, text ? picture_.text.rows : 0);
  shown_ = picture_;
  shownKnown_ = true;
  return true;
}

void BrowserFrontend::TypeKeys(pc::Machine& machine) {
  while (!keys_.empty() && machine.TypeKey(keys_.front())) keys_.pop_front();
}

void BrowserFrontend::EnterWait(pc::Machine& machine) {
  waiting_ = &machine;
  Fault fault = faultAtNextWait_;
  faultAtNextWait_ = Fault::kNone;
  switch (fault) {
    case Fault::kNone:
      return;
    case Fault::kUnreachable:
      __builtin_trap();
    case Fault::kOutOfBounds: {
      // Past the 4 GB that a 32-bit WebAssembly memory can ever have.
      volatile uint8_t* beyond = reinterpret_cast<volatile uint8_t*>(uintptr_t{0xFFFFFFF0});
      *beyond = 1;
      return;
    }
    case Fault::kStackOverflow:
      Descend(0);
      return;
  }
}

void BrowserFrontend::AwaitKey(pc::Machine& machine) {
  EnterWait(machine);
  Present(machine);
  for (;;) {
    TypeKeys(machine);
    if (machine.KeyWaiting()) return;
    WaitForKeyOnPage();
  }
}

// A new picture stands for a whole refresh. A poll that finds the picture as
// it was has nothing to show until a key comes (the program's polling loop,
// the view, changes the picture at every step of a scroll and stands still
// otherwise), so it waits for the key as AwaitKey does: the page asks the
// browser for no frame while the screen is unchanged.
void BrowserFrontend::PollKey(pc::Machine& machine) {
  EnterWait(machine);
  if (!Present(machine)) {
    TypeKeys(machine);
    if (!machine.KeyWaiting()) WaitForKeyOnPage();
    TypeKeys(machine);
    return;
  }
  uint64_t now = NowMilliseconds();
  uint64_t refresh = now + static_cast<uint64_t>(pacer_.MillisecondsToRefresh(now));
  WaitForRefreshOnPage(static_cast<double>(refresh));
  if (NowMilliseconds() >= refresh) pacer_.Refreshed();
  TypeKeys(machine);
}

void BrowserFrontend::Delay(pc::Machine& machine, uint16_t milliseconds) {
  EnterWait(machine);
  Present(machine);
  emscripten_sleep(milliseconds);
  TypeKeys(machine);
}

void BrowserFrontend::ToneOn(pc::Machine&, uint32_t hertz) { SoundOnPage(static_cast<int>(hertz)); }

void BrowserFrontend::ToneOff(pc::Machine&) { SoundOnPage(0); }

}  // namespace frontend::browser
