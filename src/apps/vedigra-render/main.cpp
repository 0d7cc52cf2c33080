// vedigra-render: loads a GIF as the viewer does and writes what reached the
// screen as binary PBM images, one per image shown.
//
//   vedigra-render [-b N|--brightness N] [-c N|--contrast N] [--no-zoom-x]
//                  [--no-zoom-y] [--view] FILE [OUT.pbm]

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp437.h"
#include "base/escaped.h"
#include "display/display.h"
#include "platform/monitor.h"
#include "render_frontend.h"
#include "shell/shell.h"

namespace {

// Control runs straight through main: the arguments become Options, RenderFile turns the file and
// its settings into a RenderOutcome, and each capture in that outcome is appended to one string of
// PBM images. The string is written in a single go, and only then is the load result printed, so
// that it stays the last line on standard error. Errors travel as return values, with Usage
// supplying the status 2 that ParseOptions hands up to main.
constexpr const char* kUsage =
    "usage: vedigra-render [-b N|--brightness N] [-c N|--contrast N] [--no-zoom-x]\n"
    "                      [--no-zoom-y] [--view] FILE [OUT.pbm]\n"
    "Loads FILE as the viewer does, answering every image prompt with Enter, and\n"
    "writes one PBM per image shown to OUT.pbm (standard output by default): the\n"
    "800x600 image buffer, or with --view the 720x348 screen as the view first\n"
    "shows it. Brightness and contrast run from -4 to 4. The last line on\n"
    "standard error is the load result. Exit status: 0 when the load succeeded,\n"
    "1 when it did not, 2 for bad usage.\n";

struct Options {
  render::RenderSettings settings;
  bool view = false;
  std::string file;
  std::string out;  // empty: standard output
};

// Returns the exit status rather than exiting, so that a caller can report and leave in one return
// statement. A null complaint prints the usage text alone.
int Usage(const char* complaint) {
  if (complaint) std::fprintf(stderr, "vedigra-render: %s\n", complaint);
  std::fputs(kUsage, stderr);
  return 2;
}

// The whole text must be the number: "3x" stops the parse before the end and fails, as do an empty
// text and "+2", since from_chars takes no plus sign. On failure level keeps its value.
bool ParseLevel(std::string_view text, int16_t& level) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < -4 || value > 4)
    return false;
  level = static_cast<int16_t>(value);
  return true;
}

// 0 when the options are good, else the exit status.
int ParseOptions(int argc, char** argv, Options& options) {
  std::vector<std::string> files;
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // A lone "-" is shorter than two characters and so counts as a file name, as does everything
    // after "--".
    if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
      files.emplace_back(arg);
    } else if (arg == "--") {
      optionsEnd = true;
    } else if (arg == "-b" || arg == "--brightness" || arg == "-c" || arg == "--contrast") {
      bool brightness = arg == "-b" || arg == "--brightness";
      int16_t& level = brightness ? options.settings.brightness : options.settings.contrast;
      // The next argument is taken as the value whatever it starts with, so "-b -3" reads as
      // brightness -3 and not as another option.
      if (i + 1 >= argc || !ParseLevel(argv[i + 1], level))
        return Usage(brightness ? "brightness wants a number from -4 to 4"
                                : "contrast wants a number from -4 to 4");
      ++i;
    } else if (arg == "--no-zoom-x") {
      options.settings.autoZoomX = false;
    } else if (arg == "--no-zoom-y") {
      options.settings.autoZoomY = false;
    } else if (arg == "--view") {
      options.view = true;
    } else if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      // Exits here because a return of 0 would tell main to go on and render.
      std::exit(0);
    } else {
      std::string complaint = "unknown option " + Escaped(arg);
      return Usage(complaint.c_str());
    }
  }
  if (files.empty() || files.size() > 2) return Usage(files.empty() ? "no FILE" : "too many files");
  options.file = files[0];
  if (files.size() == 2) options.out = files[1];
  return 0;
}

// A lit pixel is white: a PBM bit is the inverse of the screen's.
void AppendPbm(std::string& pbm, int width, int height, const uint8_t* bits, int bytesPerRow) {
  pbm += "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
  std::size_t at = pbm.size();
  // Only whole bytes of a row are written, so width must be a multiple of 8: 800 pixels give 100
  // bytes a row, and 600 rows give 60000.
  pbm.resize(at + static_cast<std::size_t>(width / 8) * static_cast<std::size_t>(height));
  // Source rows are bytesPerRow apart, while the PBM rows are packed at width / 8. In PBM a 1 bit
  // is black, so F0h on the screen becomes 0Fh.
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width / 8; ++column)
      pbm[at++] = static_cast<char>(~bits[row * bytesPerRow + column]);
}

std::string Utf8(std::string_view cp437Text) {
  std::string text;
  // The cast keeps characters from 80h up from becoming negative indexes where char is signed.
  for (char c : cp437Text) text += cp437::kUtf8Glyphs[static_cast<uint8_t>(c)].View();
  return text;
}

bool WriteOutput(const std::string& path, const std::string& bytes) {
  std::FILE* out = path.empty() ? stdout : std::fopen(path.c_str(), "wb");
  if (!out) {
    std::fprintf(stderr, "vedigra-render: %s: %s\n", Escaped(path).c_str(), std::strerror(errno));
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // The close comes before the test of ok, so the file is closed even after a short write.
  // Buffered bytes may fail only at this point, so its result counts too. Standard output is
  // flushed and left open.
  ok = (path.empty() ? std::fflush(out) : std::fclose(out)) == 0 && ok;
  if (!ok)
    std::fprintf(stderr, "vedigra-render: cannot write %s\n",
                 path.empty() ? "output" : Escaped(path).c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (int status = ParseOptions(argc, argv, options)) return status;

  render::RenderOutcome outcome = render::RenderFile(options.file, options.settings);
  if (!outcome.complaint.empty())
    std::fprintf(stderr, "vedigra-render: %s: %s\n", Escaped(options.file).c_str(),
                 outcome.complaint.c_str());
  // Leaves before WriteOutput, so an existing output file is not truncated when the program
  // failed.
  if (outcome.exitCode != 0) {
    std::fprintf(stderr, "vedigra-render: the program failed with exit code %d\n",
                 outcome.exitCode);
    return 1;
  }

  // Images follow one another in the same string, each with its own P4 header. With no captures
  // the string stays empty, and a named output file is still created.
  std::string pbm;
  for (const render::Capture& capture : outcome.captures) {
    if (options.view)
      AppendPbm(pbm, pc::GraphicsPicture::kMaxWidth, pc::GraphicsPicture::kMaxHeight,
                capture.page.bits.data(), pc::GraphicsPicture::kMaxBytesPerRow);
    else
      AppendPbm(pbm, kImageBufferWidth, kImageBufferHeight, capture.imageBuffer.data(),
                kImageBufferRowBytes);
  }
  bool written = WriteOutput(options.out, pbm);

  std::string line = "LoadResult: " + std::to_string(outcome.loadResult);
  const Text<255> message = LoadResultMessage(outcome.loadResult);
  if (!message.Empty()) line += " " + Utf8(message);
  std::fprintf(stderr, "%s\n", line.c_str());
  // A failed write gives 1 even when the load succeeded.
  return written && outcome.loadResult == 0 ? 0 : 1;
}
