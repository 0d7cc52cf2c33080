// vedigra-web: the viewer on its PC, in a web page. C: holds the samples
// (C:\SAMPLES, where it starts); A: is the folder where the page puts the
// files dropped onto it or chosen with its file button. Both live in the
// page's memory (emscripten's MEMFS): nothing leaves the browser.
//
// The page (page/run.js) calls the exports below: keys, and the end of a
// run that a trap of the WebAssembly code stopped.

#include <emscripten.h>
#include <sys/stat.h>

#include <string_view>

#include "frontend/browser/browser_frontend.h"
#include "platform/machine/hercules_card.h"
#include "platform/machine/machine.h"
#include "platform/machine/runtime_support.h"
#include "shell/shell.h"

namespace {

constexpr const char* kSamplesDirectory = "/c/SAMPLES";  // put there by the build (--preload-file)
constexpr const char* kDriveC = "/c";
constexpr const char* kDriveA = "/a";

frontend::browser::BrowserFrontend page;  // the page: its canvas, its keys, its speaker
pc::Machine* machine = nullptr;

EM_JS(void, TellPageRunEnded, (int exitCode, const char* lastWords, int length),
      { Module.page.ended(exitCode, HEAPU8.slice(lastWords, lastWords + length)); });

void EndOnPage(int exitCode) {
  page.Show(*machine);
  std::string_view words = machine->runtime().LastWords();
  TellPageRunEnded(exitCode, words.data(), static_cast<int>(words.size()));
}

// The run-time error of a WebAssembly trap, by the words of its message, as
// the native run gives it for the signal the same fault raises there
// (platform/runtime.h): a division by zero 200, unreachable code (a trap
// instruction) 218, and anything else, out-of-bounds memory and a stack
// overflow included, 216.
struct TrapCode {
  std::string_view words;
  int16_t code;
};
constexpr TrapCode kTrapCodes[] = {
    {"divide by zero", 200},
    {"unreachable", 218},
};
constexpr int16_t kOtherTrapCode = 216;

// Where the page writes the texts it hands over (UTF-8, ended by a 0): a
// keydown event's key and code, a trap's message. The page writes them
// itself and calls the export directly: emscripten's ccall would hand its
// texts on the stack and, while the program sleeps, restore the stack only
// when the program next wakes.
enum PageText { kKeyText, kCodeText, kTrapText, kPageTexts };
char pageTexts[kPageTexts][128];

}  // namespace

extern "C" {

// The buffer of one of the page's texts (PageText), 128 bytes; 0 for another number.
EMSCRIPTEN_KEEPALIVE char* vedigra_page_text(int which) {
  return which >= 0 && which < kPageTexts ? pageTexts[which] : nullptr;
}

// A keydown event, its key and code in their page texts; nonzero when the
// program takes the key (the page then keeps the browser from acting on it).
EMSCRIPTEN_KEEPALIVE int vedigra_key_down(int modifiers) {
  return page.KeyDown(pageTexts[kKeyText], pageTexts[kCodeText], static_cast<unsigned>(modifiers))
             ? 1
             : 0;
}

// The page caught a trap that stopped the run (its message in the trap's
// page text): the run ends as a run-time error of the program.
EMSCRIPTEN_KEEPALIVE void vedigra_end_after_trap() {
  std::string_view words = pageTexts[kTrapText];
  int16_t code = kOtherTrapCode;
  for (const TrapCode& trap : kTrapCodes)
    if (words.find(trap.words) != std::string_view::npos) {
      code = trap.code;
      break;
    }
  EndOnPage(pc::EndRunAfterTrap(*machine, code));
}

// The next wait point faults (1 unreachable code, 2 memory out of bounds,
// 3 a stack overflow): the page's fault path, for its test.
EMSCRIPTEN_KEEPALIVE void vedigra_fault_at_next_wait(int fault) {
  using Fault = frontend::browser::BrowserFrontend::Fault;
  if (fault >= 1 && fault <= 3) page.FaultAtNextWait(static_cast<Fault>(fault));
}

// The card's 64 KB of video memory, for the page's tests to read the screen.
EMSCRIPTEN_KEEPALIVE const uint8_t* vedigra_video_memory() { return machine->card().videoMemory(); }

}  // extern "C"

int main() {
  mkdir(kDriveA, 0755);
  pc::MachineSetup setup;
  setup.frontend = &page;
  setup.drives = {{'C', kDriveC}, {'A', kDriveA}};
  setup.startDirectory = kSamplesDirectory;
  static pc::Machine pcMachine(setup);
  machine = &pcMachine;
  EndOnPage(pc::RunProgram(pcMachine, ProgramMain));
  return 0;
}
