// vedigra-bench: the load path from a GIF file's bytes to the finished
// ImageBuffer, timed side by side with giflib, Wuffs and stb_image on the
// same files in one run, single-threaded.
//
//   vedigra-bench [--corpus DIR]... [--rounds N] [--baseline-build]
//
// Every GIF under the folders (samples/ and tests/fixtures/ by default) is
// read into memory. A file is timed when every decoder reads it and LoadGif
// accepts it; the others are counted as skipped. Every file is checked so
// before the first is timed, and then for each file each decoder
// runs enough times to fill a round, the rounds of the decoders take turns,
// and a file's figure is its best round. The totals, for each folder, each
// size class of file and for all, add the files' best times; beside each
// decoder's Mpixel/s they give the load path's speed over each peer's, and
// the LZW alone's over Wuffs'. The last line compares the load path with the
// peers over all the files.
//
// The load path's inner loops run their wide build where the processor has
// its instructions (base/processor.h); --baseline-build runs the other one,
// for comparing the two in one binary.
//
// Wuffs is a peer when the build found its library (bench/CMakeLists.txt);
// when it did not, a line says why, and the rest is as without it.
//
// With --rounds 0 each decoder reads each timed file exactly once, after the
// checks that every decoder reads it: the figures are then no timing to
// quote, but counts to take under callgrind. The load path's calls cover the
// last line's pixels once, the others' twice (their check and their run):
//
//   valgrind --tool=callgrind --toggle-collect='bench::LoadPath(*)'
//       vedigra-bench --rounds 0 --corpus ...
//
// The load path is the program's own LoadGif on the bench PC (bench_pc.h):
// the file comes from memory, as the peers get theirs, and the view ends at
// once. The host DOS resolves each name through its directory's 8.3 aliases
// and the view clears and fills the card's 64 KB: either would outweigh the
// decoding of a small icon, and neither is part of turning the file into
// the ImageBuffer.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/processor.h"
#include "corpus.h"
#include "decoders.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kRoundSeconds = 0.0005;
constexpr int kDefaultRounds = 7;
constexpr std::size_t kNameWidth = 52;

struct Options {
  std::vector<std::string> corpora;
  int rounds = kDefaultRounds;
  bool baselineBuild = false;
};

struct Timing {
  double seconds[bench::kDecoderCount] = {};  // the best round's time of one decode
};

struct Totals {
  double seconds[bench::kDecoderCount] = {};
  double pixels = 0;
  double bytes = 0;
  int files = 0;

  void Add(const bench::CorpusFile& file, const Timing& timing) {
    for (int d = 0; d < bench::kDecoderCount; ++d) seconds[d] += timing.seconds[d];
    pixels += static_cast<double>(file.pixels);
    bytes += static_cast<double>(file.bytes.size());
    ++files;
  }
};

// The classes of file by size, each up to the next one's least size.
struct SizeClass {
  const char* name;
  std::size_t leastBytes;
};
constexpr SizeClass SizeClasses[] = {
    {"< 8 KB", 0},
    {"8-32 KB", 8 * 1024},
    {"32-128 KB", 32 * 1024},
    {">= 128 KB", 128 * 1024},
};
constexpr int kSizeClassCount = static_cast<int>(std::size(SizeClasses));

int SizeClassOf(const bench::CorpusFile& file) {
  int c = kSizeClassCount - 1;
  while (file.bytes.size() < SizeClasses[c].leastBytes) --c;
  return c;
}

// The ratios of the summary: the first decoder's speed over the second's.
struct Ratio {
  const char* name;
  int faster;
  int slower;
};
constexpr Ratio Ratios[] = {
#if VEDIGRA_BENCH_PEERS
    {"/giflib", bench::kLoadPath, bench::kGiflib},
#if VEDIGRA_BENCH_WUFFS
    {"/Wuffs", bench::kLoadPath, bench::kWuffs},
#endif
    {"/stb_image", bench::kLoadPath, bench::kStbImage},
#if VEDIGRA_BENCH_WUFFS
    {"lzw/Wuffs", bench::kLzwAlone, bench::kWuffs},
#endif
#endif
    {"lzw/load", bench::kLzwAlone, bench::kLoadPath},
};

int Usage() {
  std::fputs("usage: vedigra-bench [--corpus DIR]... [--rounds N] [--baseline-build]\n", stderr);
  return 2;
}

double SecondsOf(const bench::Decoder& decoder, const bench::CorpusFile& file, int runs) {
  Clock::time_point start = Clock::now();
  for (int i = 0; i < runs; ++i) decoder.decode(file);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

Timing TimeFile(const bench::CorpusFile& file, int rounds) {
  int runs[bench::kDecoderCount];
  Timing timing;
  for (int d = 0; d < bench::kDecoderCount; ++d) {
    double once = SecondsOf(bench::Decoders[d], file, 1);
    runs[d] = std::max(1, static_cast<int>(kRoundSeconds / std::max(once, 1e-9)));
    timing.seconds[d] = once;
  }
  for (int round = 0; round < rounds; ++round) {
    for (int d = 0; d < bench::kDecoderCount; ++d) {
      double each = SecondsOf(bench::Decoders[d], file, runs[d]) / runs[d];
      timing.seconds[d] = std::min(timing.seconds[d], each);
    }
  }
  return timing;
}

// Why a file is not timed, or empty when every decoder reads it. LoadGif's
// result 0 is the load path reading it; the LZW alone is tried last, so only
// on the files that are timed.
std::string RejectionOf(const bench::CorpusFile& file) {
  if (int16_t result = bench::LoadPathResult(file); result != 0)
    return "LoadGif gives " + std::to_string(result);
  auto unreadBy = [&file](int d) {
    return bench::Decoders[d].decode(file)
               ? std::string()
               : std::string(bench::Decoders[d].name) + " cannot read it";
  };
  for (int d = bench::kLzwAlone + 1; d < bench::kDecoderCount; ++d)
    if (std::string why = unreadBy(d); !why.empty()) return why;
  return unreadBy(bench::kLzwAlone);
}

std::string ShownName(const std::string& path) {
  if (path.size() <= kNameWidth) return path;
  return "..." + path.substr(path.size() - (kNameWidth - 3));
}

// A file's line: its size, KB and each decoder's Mpixel/s.
void PrintFileLine(const bench::CorpusFile& file, const Timing& timing) {
  std::string size = std::to_string(file.width) + "x" + std::to_string(file.height);
  std::printf("%-*s %9s %8.1f", static_cast<int>(kNameWidth), ShownName(file.path).c_str(),
              size.c_str(), static_cast<double>(file.bytes.size()) / 1e3);
  for (double seconds : timing.seconds)
    std::printf(" %10.1f", static_cast<double>(file.pixels) / seconds / 1e6);
  std::printf("\n");
}

void PrintFileHeader() {
  std::printf("%-*s %9s %8s", static_cast<int>(kNameWidth), "file", "size", "KB");
  for (const bench::Decoder& decoder : bench::Decoders) std::printf(" %10s", decoder.name);
  std::printf("\n%-*s %9s %8s", static_cast<int>(kNameWidth), "", "", "");
  for (int d = 0; d < bench::kDecoderCount; ++d) std::printf(" %10s", "Mpx/s");
  std::printf("\n");
}

// A group's line: its files, KB and Mpixel, each decoder's Mpixel/s, and the
// ratios of the speeds.
void PrintGroupLine(const std::string& name, const Totals& t) {
  std::printf("%-*s %6d %9.1f %8.2f", static_cast<int>(kNameWidth), ShownName(name).c_str(),
              t.files, t.bytes / 1e3, t.pixels / 1e6);
  for (double seconds : t.seconds) std::printf(" %10.1f", t.pixels / seconds / 1e6);
  for (const Ratio& ratio : Ratios)
    std::printf(" %10.2f", t.seconds[ratio.slower] / t.seconds[ratio.faster]);
  std::printf("\n");
}

void PrintGroupHeader(const char* what) {
  std::printf("%-*s %6s %9s %8s", static_cast<int>(kNameWidth), what, "files", "KB", "Mpixel");
  for (const bench::Decoder& decoder : bench::Decoders) std::printf(" %10s", decoder.name);
  for (const Ratio& ratio : Ratios) std::printf(" %10s", ratio.name);
  std::printf("\n");
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--corpus" && i + 1 < argc) {
      options.corpora.emplace_back(argv[++i]);
    } else if (arg == "--baseline-build") {
      options.baselineBuild = true;
    } else if (arg == "--rounds" && i + 1 < argc) {
      options.rounds = std::atoi(argv[++i]);
      if (options.rounds < 0) return false;
    } else {
      return false;
    }
  }
  if (options.corpora.empty()) options.corpora = {"samples", "tests/fixtures"};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) return Usage();
  processor::ChooseWideBuild(!options.baselineBuild);

  std::vector<bench::CorpusFile> corpus = bench::LoadCorpus(options.corpora);
  std::map<std::string, int> skipped;
  std::map<std::string, Totals> folderTotals;
  Totals sizeTotals[kSizeClassCount];
  Totals total;

  // Every file is checked before any is timed: the checks run each decoder
  // once over the whole corpus, so that the timing finds the code warm. Under
  // node this matters: a WebAssembly function starts on V8's baseline
  // compiler and is compiled again, optimised, only once it has run a while,
  // and the first files would otherwise be timed on the slower code.
  std::vector<std::string> rejections;
  rejections.reserve(corpus.size());
  for (const bench::CorpusFile& file : corpus) rejections.push_back(RejectionOf(file));

  PrintFileHeader();
  for (std::size_t f = 0; f < corpus.size(); ++f) {
    const bench::CorpusFile& file = corpus[f];
    const std::string& rejection = rejections[f];
    if (!rejection.empty()) {
      std::printf("%-*s skipped: %s\n", static_cast<int>(kNameWidth), ShownName(file.path).c_str(),
                  rejection.c_str());
      ++skipped[rejection];
      continue;
    }
    Timing timing = TimeFile(file, options.rounds);
    PrintFileLine(file, timing);
    folderTotals[file.folder].Add(file, timing);
    sizeTotals[SizeClassOf(file)].Add(file, timing);
    total.Add(file, timing);
  }

  std::printf(
      "\nMpixel/s of each decoder, then the speed of the load path over each peer's"
      " and of the LZW alone over Wuffs' and the load path's\n");
  PrintGroupHeader("corpus");
  for (const std::string& folder : options.corpora) {
    auto totals = folderTotals.find(folder);
    if (totals != folderTotals.end()) PrintGroupLine(folder, totals->second);
  }
  PrintGroupLine("total", total);
  PrintGroupHeader("size of file (KB of 1024 bytes)");
  for (int c = 0; c < kSizeClassCount; ++c)
    if (sizeTotals[c].files > 0) PrintGroupLine(SizeClasses[c].name, sizeTotals[c]);
  std::printf("\n");

  int skippedFiles = 0;
  for (const auto& [why, count] : skipped) {
    std::printf("skipped %d: %s\n", count, why.c_str());
    skippedFiles += count;
  }
  std::printf("%d files found, %d timed, %d skipped\n", static_cast<int>(corpus.size()),
              total.files, skippedFiles);
#if VEDIGRA_BENCH_PEERS && !VEDIGRA_BENCH_WUFFS
  std::printf("Wuffs left out: %s\n", VEDIGRA_BENCH_WUFFS_MISSING);
#endif
  if (total.files == 0) {
    std::printf("load path: no file to time\n");
    return 1;
  }
  const double loadSeconds = total.seconds[bench::kLoadPath];
#if VEDIGRA_BENCH_PEERS
  std::printf("load path: %.2f x giflib, ", total.seconds[bench::kGiflib] / loadSeconds);
#if VEDIGRA_BENCH_WUFFS
  std::printf("%.2f x Wuffs, ", total.seconds[bench::kWuffs] / loadSeconds);
#endif
  std::printf("%.2f x stb_image (%d files, %.1f Mpixel)\n",
              total.seconds[bench::kStbImage] / loadSeconds, total.files, total.pixels / 1e6);
#else
  std::printf("load path: %.1f Mpixel/s (%d files, %.1f Mpixel)\n",
              total.pixels / loadSeconds / 1e6, total.files, total.pixels / 1e6);
#endif
  return 0;
}
