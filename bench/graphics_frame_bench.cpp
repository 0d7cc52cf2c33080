// vedigra-graphics-bench: what one frame of the graphics page costs to
// produce in each of the terminal's ways of drawing it, at three terminal
// sizes, against the 20 ms of a frame of the monitor.
//
//   vedigra-graphics-bench [--rounds N] [--frames N] [--page NAME] [--size CxR] [FILE.GIF]
//
// FILE.GIF defaults to samples/BIG.GIF. The page is the one the view first
// shows for the file: the program loads it on the scripted PC and the frame
// is taken from what its monitor showed. Each round draws every way in turn
// (interleaved, so a machine that drifts moves them all), each for --frames
// frames (by default as many as 100 ms of CPU take); a figure is the CPU time
// of this thread a frame, the median of the rounds and their range.
// --page and --size keep one page or one size (for callgrind).

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontend/scripted/scripted_pc.h"
#include "frontend/terminal/graphics/graphics_page.h"
#include "gif/gif.h"
#include "platform/keystrokes.h"

namespace {

std::string gFile;

bool Confirm(const Text<255>&, const Text<4>&, uint16_t, uint16_t, uint16_t) { return true; }

void LoadTheFile() { LoadGif(0, 0, true, true, Confirm, Text<255>(std::string("C:\\") + gFile)); }

double CpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

using frontend::graphics::GraphicsProtocol;

struct Page {
  const char* name;
  GraphicsProtocol protocol;
};
constexpr Page kPages[] = {
    {"sixel", GraphicsProtocol::kSixel},
    {"kitty", GraphicsProtocol::kKitty},
    {"symbols", GraphicsProtocol::kSymbols},
    {"blocks", GraphicsProtocol::kBlocks},
};

struct Size {
  const char* name;
  uint16_t columns, rows;
};
constexpr Size kSizes[] = {{"80x25", 80, 25}, {"132x43", 132, 43}, {"240x67", 240, 67}};

// Cells as xterm reports them with its default font.
constexpr uint16_t kCellWidth = 6, kCellHeight = 13;

struct Way {
  const Page* page;
  const Size* size;
  frontend::graphics::GraphicsPage graphics;
  std::vector<double> each;  // CPU ms a frame, one a round
  std::size_t bytes = 0;
};

// One round of a way: the frames' CPU time over their count.
double Round(Way& way, const pc::GraphicsPicture& page, int frames) {
  std::string out;
  double start = CpuMilliseconds();
  double spent = 0;
  int drawn = 0;
  while (frames > 0 ? drawn < frames : spent < 100) {
    out.clear();
    way.graphics.Forget();  // every frame whole, as a scroll draws it
    way.graphics.Draw(page, out);
    ++drawn;
    spent = CpuMilliseconds() - start;
  }
  way.bytes = out.size();
  return spent / drawn;
}

int Usage() {
  std::fprintf(stderr,
               "usage: vedigra-graphics-bench [--rounds N] [--frames N] [--page NAME] "
               "[--size CxR] [FILE.GIF]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path path = "samples/BIG.GIF";
  int rounds = 7, frames = 0;
  std::string onlyPage, onlySize;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--rounds" && hasValue)
      rounds = std::atoi(argv[++i]);
    else if (arg == "--frames" && hasValue)
      frames = std::atoi(argv[++i]);
    else if (arg == "--page" && hasValue)
      onlyPage = argv[++i];
    else if (arg == "--size" && hasValue)
      onlySize = argv[++i];
    else if (!arg.empty() && arg[0] != '-')
      path = arg;
    else
      return Usage();
  }
  if (rounds < 1 || frames < 0) return Usage();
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

  std::vector<std::unique_ptr<Way>> ways;
  for (const Page& p : kPages)
    for (const Size& s : kSizes) {
      if ((!onlyPage.empty() && onlyPage != p.name) || (!onlySize.empty() && onlySize != s.name))
        continue;
      auto way = std::make_unique<Way>();
      way->page = &p;
      way->size = &s;
      way->graphics.Configure(p.protocol, {s.columns, s.rows, kCellWidth, kCellHeight});
      std::string out;
      way->graphics.Draw(*page, out);  // the first frame sets up what the next ones reuse
      ways.push_back(std::move(way));
    }
  if (ways.empty()) return Usage();
  for (int round = 0; round < rounds; ++round)
    for (auto& way : ways) way->each.push_back(Round(*way, *page, frames));

  std::printf(
      "%s: CPU a frame of the page, median (range) of %d rounds, %dx%d-pixel cells; "
      "a frame of the monitor is 20 ms\n",
      path.filename().c_str(), rounds, kCellWidth, kCellHeight);
  for (const auto& way : ways) {
    std::vector<double> each = way->each;
    std::sort(each.begin(), each.end());
    double median = each[each.size() / 2];
    std::printf("  %-8s %-7s %7.3f ms (%.3f-%.3f), %5.1f%% of a frame, %7zu bytes\n",
                way->page->name, way->size->name, median, each.front(), each.back(),
                100 * median / pc::kRefreshMilliseconds, way->bytes);
  }
  return 0;
}
