// libFuzzer target over LoadGif: each input is a GIF file and a script of
// what the user does. The file is written to a temporary drive of one PC and
// loaded as the viewer loads it; the script answers the image prompts and
// presses the view's keys. After each load no file may be left open, no
// memory held, nothing written past the ImageBuffer, and nothing lit in it
// below the rows that the next load darkens.
//
// An input is the file, then the script, then one control byte: its bits 0-5
// are the script's length (0 to 63 bytes before the control byte), bit 6
// turns the horizontal doubling off, bit 7 the vertical one.
// fuzz/corpus/loadgif/ holds inputs of this form (fuzz/make-seeds.sh wraps
// the samples and the fixtures). Each script byte is used where the program next waits:
//   at an image prompt: bit 0 set declines the image (LoadResult -4);
//   in the view: byte mod 10 picks Esc, Home, End, Up, Down, Left, Right, a
//   letter, Enter, or a wait of 4 x (byte div 10) polls without a key, so
//   that a scroll runs.
// Once the script is used up every prompt is answered yes and the view ends
// with Esc. An input of an even length runs the inner loops' wide build,
// where the processor has it, and one of an odd length the baseline build
// (base/processor.h), which the page's modules are compiled from.

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/processor.h"
#include "display/display.h"
#include "display/render_state.h"
#include "gif/gif.h"
#include "platform/frontend.h"
#include "platform/keystrokes.h"
#include "platform/machine/bios_firmware.h"
#include "platform/machine/dos_kernel.h"
#include "platform/machine/dos_memory.h"
#include "platform/machine/machine.h"
#include "platform/machine/memory_space.h"

namespace {

constexpr uint8_t kScriptLengthBits = 0x3F;
constexpr uint8_t kNoZoomXBit = 0x40;
constexpr uint8_t kNoZoomYBit = 0x80;

// The script of the current input.
struct Script {
  const uint8_t* bytes = nullptr;
  std::size_t size = 0;
  std::size_t next = 0;

  bool Next(uint8_t& byte) {
    if (next >= size) return false;
    byte = bytes[next++];
    return true;
  }
};
Script CurrentScript;

constexpr std::array<uint16_t, 9> kViewKeys = {
    keystroke::kEsc,   keystroke::kHome,       keystroke::kEnd,
    keystroke::kUp,    keystroke::kDown,       keystroke::kLeft,
    keystroke::kRight, keystroke::Letter('a'), keystroke::kEnter,
};
constexpr uint8_t kWaitChoice = 9;

// The view's keys from the script: at each poll with an empty buffer, the
// next key or a run of polls without one; Esc once the script is used up.
class ScriptFrontend : public pc::Frontend {
 public:
  void Reset() { idlePolls_ = 0; }
  void AwaitKey(pc::Machine& machine) override { Press(machine); }
  void PollKey(pc::Machine& machine) override {
    if (machine.KeyWaiting()) return;
    if (idlePolls_ > 0) {
      --idlePolls_;
      return;
    }
    Press(machine);
  }
  void Delay(pc::Machine&, uint16_t) override {}
  void ToneOn(pc::Machine&, uint32_t) override {}
  void ToneOff(pc::Machine&) override {}

 private:
  void Press(pc::Machine& machine) {
    uint8_t byte = 0;
    if (!CurrentScript.Next(byte)) {
      machine.TypeKey(keystroke::kEsc);
      return;
    }
    const uint8_t choice = byte % 10;
    if (choice == kWaitChoice) {
      idlePolls_ = 4 * (byte / 10);
      return;
    }
    machine.TypeKey(kViewKeys[choice]);
  }
  int idlePolls_ = 0;
};

// The image prompt: the script's next byte answers it, yes once it is used up.
bool Answer(const Text<255>&, const Text<4>&, uint16_t, uint16_t, uint16_t) {
  uint8_t byte = 0;
  return !CurrentScript.Next(byte) || (byte & 1) == 0;
}

// The bytes after the ImageBuffer's 60000, up to 64 KB on: DOS's free memory,
// which nothing else writes.
constexpr uint32_t kGuardBytes = 0x10000;

struct FuzzPc {
  std::filesystem::path directory;
  ScriptFrontend frontend;
  pc::Machine* machine = nullptr;
  pc::MachineScope* scope = nullptr;

  FuzzPc() {
    std::string pattern = (std::filesystem::temp_directory_path() / "loadgif-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    directory = pattern;
    pc::MachineSetup setup;
    setup.frontend = &frontend;
    setup.drives.push_back({'D', directory.string()});
    machine = new pc::Machine(setup);
    scope = new pc::MachineScope(*machine);
  }
  ~FuzzPc() {
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
  }
  static FuzzPc& Pc() {
    static FuzzPc pc;
    return pc;
  }
};

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "loadgif_fuzzer: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPc& fuzz = FuzzPc::Pc();
  const uint8_t control = size > 0 ? data[size - 1] : 0;
  const std::size_t rest = size > 0 ? size - 1 : 0;
  const std::size_t scriptSize = std::min<std::size_t>(control & kScriptLengthBits, rest);
  const std::size_t fileSize = rest - scriptSize;
  CurrentScript = {data + fileSize, scriptSize, 0};
  fuzz.frontend.Reset();
  processor::ChooseWideBuild(size % 2 == 0);
  pc::Machine& machine = *fuzz.machine;
  while (machine.KeyWaiting()) machine.bios().ReadKeystroke();  // nothing from the input before
  {
    std::ofstream file(fuzz.directory / "INPUT.GIF", std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(fileSize));
  }
  LoadResult result = LoadGif(0, 0, (control & kNoZoomXBit) == 0, (control & kNoZoomYBit) == 0,
                              Answer, Text<255>("D:\\INPUT.GIF"));
  Check(result == kLoadOk || result == kLoadNotGif || result == kLoadDamaged ||
            result == kLoadTruncated || result == kLoadDeclined || result == kLoadTooLarge,
        "a load result that a file on a drive cannot give");
  Check(machine.dos().OpenFileCount() == 0, "a file left open");
  Check(machine.dos().memory().BlocksInUse().empty(), "memory left allocated");
  const uint8_t* guard = machine.memory().Far(pc::DosMemory::kArenaSegment, 0) + kImageBufferBytes;
  static const uint8_t kZeros[kGuardBytes] = {};
  Check(std::memcmp(guard, kZeros, kGuardBytes) == 0, "a write past the ImageBuffer");
  const uint8_t* dark = guard - (kImageBufferHeight - Display().LitRows) * kImageBufferRowBytes;
  Check(std::memcmp(dark, kZeros, static_cast<std::size_t>(guard - dark)) == 0,
        "a lit byte below the rows counted lit");
  return 0;
}
