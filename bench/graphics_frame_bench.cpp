// vedigra-graphics-bench: what one frame of the graphics page costs to
// produce in each of the terminal's ways of drawing it, against the 20 ms
// of a frame of the monitor.
//
//   vedigra-graphics-bench [FILE.GIF]   (default samples/BIG.GIF)
//
// The page is the one the view first shows for the file: the program loads
// it on the scripted PC and the frame is taken from what its monitor showed.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "frontend/scripted/scripted_pc.h"
#include "frontend/terminal/graphics/graphics_page.h"
#include "gif/gif.h"
#include "platform/keystrokes.h"

namespace {

std::string gFile;

bool Confirm(const Text<255>&, const Text<4>&, uint16_t, uint16_t, uint16_t) { return true; }

void LoadTheFile() { LoadGif(0, 0, true, true, Confirm, Text<255>(std::string("C:\\") + gFile)); }

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path path = argc > 1 ? argv[1] : "samples/BIG.GIF";
  if (!std::filesystem::is_regular_file(path)) {
    std::fprintf(stderr, "vedigra-graphics-bench: no file %s\n", path.c_str());
    return 2;
  }
  gFile = path.filename().string();
  pc::MachineSetup setup;
  setup.drives.push_back({'C', std::filesystem::absolute(path).parent_path().string()});
  frontend::ScriptedPc pc(setup);
  pc.frontend().Type(keystroke::kEsc, 5);
  pc.Run(LoadTheFile);
  auto page = std::make_unique<pc::GraphicsPicture>();
  bool found = false;
  for (const pc::MonitorPicture& frame : pc.frontend().frames())
    if (frame.kind == pc::PictureKind::kGraphics) {
      *page = frame.graphics;
      found = true;
    }
  if (!found) {
    std::fprintf(stderr, "vedigra-graphics-bench: %s showed no graphics page\n", path.c_str());
    return 1;
  }

  using frontend::graphics::GraphicsProtocol;
  struct Way {
    const char* name;
    GraphicsProtocol protocol;
    frontend::graphics::TerminalGeometry terminal;
  } ways[] = {
      {"sixel, 100x35 cells of 9x19", GraphicsProtocol::kSixel, {100, 35, 9, 19}},
      {"sixel, 240x67 cells of 8x16", GraphicsProtocol::kSixel, {240, 67, 8, 16}},
      {"kitty, 100x35 cells of 9x19", GraphicsProtocol::kKitty, {100, 35, 9, 19}},
      {"symbols, 80x25 cells", GraphicsProtocol::kSymbols, {80, 25, 9, 18}},
      {"blocks, 80x25 cells", GraphicsProtocol::kBlocks, {80, 25, 9, 18}},
  };
  std::printf("%s: one frame of the page, against a frame of the monitor (20 ms)\n",
              path.filename().c_str());
  for (const Way& way : ways) {
    frontend::graphics::GraphicsPage graphics;
    graphics.Configure(way.protocol, way.terminal);
    std::string out;
    graphics.Draw(*page, out);  // the first frame sets up what the next ones reuse
    int frames = 0;
    auto start = std::chrono::steady_clock::now();
    std::chrono::duration<double, std::milli> spent{};
    while (spent.count() < 500) {
      out.clear();
      graphics.Forget();  // every frame whole, as a scroll draws it
      graphics.Draw(*page, out);
      ++frames;
      spent = std::chrono::steady_clock::now() - start;
    }
    double each = spent.count() / frames;
    std::printf("  %-30s %7.2f ms a frame (%5.1f%% of a frame), %7zu bytes\n", way.name, each,
                100 * each / pc::kRefreshMilliseconds, out.size());
  }
  return 0;
}
