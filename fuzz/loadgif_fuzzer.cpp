// libFuzzer target over LoadGif: each input is written to a file on a
// temporary drive of one PC and loaded as the viewer loads it, every image
// accepted and every view ended with Esc. After each load no file may be left
// open, no memory held, and nothing written past the ImageBuffer.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "display/display.h"
#include "gif/gif.h"
#include "platform/frontend.h"
#include "platform/keystrokes.h"
#include "platform/machine/dos_kernel.h"
#include "platform/machine/dos_memory.h"
#include "platform/machine/machine.h"
#include "platform/machine/memory_space.h"

namespace {

// Every key the program asks for is Esc: the view ends at its first poll.
class EscapeFrontend : public pc::Frontend {
 public:
  void AwaitKey(pc::Machine& machine) override { machine.TypeKey(keystroke::kEsc); }
  void PollKey(pc::Machine& machine) override {
    if (!machine.KeyWaiting()) machine.TypeKey(keystroke::kEsc);
  }
  void Delay(pc::Machine&, uint16_t) override {}
  void ToneOn(pc::Machine&, uint32_t) override {}
  void ToneOff(pc::Machine&) override {}
};

bool Yes(const Text<255>&, const Text<4>&, uint16_t, uint16_t, uint16_t) { return true; }

// The bytes after the ImageBuffer's 60000, up to 64 KB on: DOS's free memory,
// which nothing else writes.
constexpr uint32_t kGuardBytes = 0x10000;

struct FuzzPc {
  std::filesystem::path directory;
  EscapeFrontend frontend;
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
  {
    std::ofstream file(fuzz.directory / "INPUT.GIF", std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  LoadResult result = LoadGif(0, 0, true, true, Yes, Text<255>("D:\\INPUT.GIF"));
  Check(result == 0 || result == -1 || result == -2 || result == -3 || result == -7,
        "a load result that an accepted file cannot give");
  pc::Machine& machine = *fuzz.machine;
  Check(machine.dos().OpenFileCount() == 0, "a file left open");
  Check(machine.dos().memory().BlocksInUse().empty(), "memory left allocated");
  const uint8_t* guard = machine.memory().Far(pc::DosMemory::kArenaSegment, 0) + kImageBufferBytes;
  static const uint8_t kZeros[kGuardBytes] = {};
  Check(std::memcmp(guard, kZeros, kGuardBytes) == 0, "a write past the ImageBuffer");
  return 0;
}
