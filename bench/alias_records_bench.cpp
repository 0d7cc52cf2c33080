// What the DOS names handed out cost over a long run: the resident memory
// and the time of a visit as the selector makes one (the files of a
// directory, then its sub-directories, each up to 200 entries), in four
// runs, each in a process of its own:
//
//   vedigra-alias-bench distinct [N]    N distinct directories (10000), each visited once
//   vedigra-alias-bench recreated [N]   one directory deleted, made again and visited, N times
//   vedigra-alias-bench churn [N]       N visits (100) of a directory whose 2000 files are new
//                                       each time, so that 2000 N names are handed out; the
//                                       visits timed are of 20 files, new too
//   vedigra-alias-bench searches [N]    16 searches of a directory of N files (100000),
//                                       each left after its first 200 entries
//
// Each prints the resident set (VmRSS) after the first visit and as it
// goes; churn also the median of 20 visits' time (and their range) as the
// names given out grow. Every directory is a folder of its own under
// $TMPDIR, removed at the end.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/scripted/scripted_pc.h"
#include "platform/dos.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kListed = 200;  // the selector's list holds 200 entries

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

void Report(const char* what, long kilobytes, long start) {
  std::printf("  %-28s RSS %7.1f MB (%+.1f MB)\n", what, static_cast<double>(kilobytes) / 1024,
              static_cast<double>(kilobytes - start) / 1024);
}

// One pass of the selector's scan: up to 200 entries the search finds.
void ScanPass(const std::string& pattern, bool directories) {
  dos::FindData found{};
  int taken = 0;
  for (uint16_t error = dos::FindFirst(pattern.c_str(), 0x3F, found);
       error == dos::kOk && taken < kListed; error = dos::FindNext(found)) {
    bool directory = (found.attribute & dos::kDirectory) != 0;
    taken += directory == directories ? 1 : 0;
  }
}

void Visit(const std::string& dosDirectory) {
  ScanPass(dosDirectory + "\\*.GIF", false);
  ScanPass(dosDirectory + "\\*.*", true);
}

void MakeFiles(const std::string& directory, int first, int count) {
  std::filesystem::create_directories(directory);
  for (int i = first; i < first + count; ++i) {
    std::ofstream(directory + "/holiday picture " + std::to_string(i) + ".gif") << "GIF89a";
  }
}

// A directory's name as DOS knows it when the host's fits 8.3.
std::string Numbered(const char* prefix, int i) {
  char name[16];
  std::snprintf(name, sizeof name, "%s%05d", prefix, i);
  return name;
}

// The distinct directories two levels deep, a hundred in each parent, so
// that no one directory's own size grows with the count.
std::string DistinctPath(int i) { return Numbered("P", i / 100) + "\\" + Numbered("D", i % 100); }

void Distinct(const std::string& root, int count) {
  for (int i = 0; i < count; ++i) {
    std::string path = DistinctPath(i);
    std::replace(path.begin(), path.end(), '\\', '/');
    MakeFiles(root + "/" + path, 0, 5);
  }
  frontend::ScriptedPc pc({.drives = {{'C', root}}});
  Visit("C:\\" + DistinctPath(0));
  long start = ResidentKilobytes();
  Report("after the first", start, start);
  for (int i = 1; i < count; ++i) {
    Visit("C:\\" + DistinctPath(i));
    if ((i + 1) % (count / 5) == 0) {
      Report((std::to_string(i + 1) + " directories").c_str(), ResidentKilobytes(), start);
    }
  }
}

// The directory made again beside the old one and moved in its place; the
// old ones are kept aside until the end, so that each is a new inode (a
// host reuses the inode of a directory deleted).
void Recreated(const std::string& root, int count) {
  std::string drive = root + "/c";  // the old ones go beside it, out of DOS's sight
  std::string directory = drive + "/PICS";
  MakeFiles(directory, 0, 5);
  std::filesystem::create_directories(root + "/old");
  frontend::ScriptedPc pc({.drives = {{'C', drive}}});
  Visit("C:\\PICS");
  long start = ResidentKilobytes();
  Report("after the first", start, start);
  for (int i = 0; i < count; ++i) {
    MakeFiles(drive + "/NEW", 0, 5);
    std::filesystem::rename(directory, root + "/old/" + std::to_string(i));
    std::filesystem::rename(drive + "/NEW", directory);
    Visit("C:\\PICS");
    if ((i + 1) % (count / 5) == 0) {
      Report((std::to_string(i + 1) + " recreations").c_str(), ResidentKilobytes(), start);
    }
  }
}

// The median and range of 20 visits, in milliseconds.
void TimeVisits(const char* what, long start) {
  std::vector<double> times;
  for (int run = 0; run < 20; ++run) {
    Clock::time_point begin = Clock::now();
    Visit("C:\\PICS");
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
  }
  std::sort(times.begin(), times.end());
  long rss = ResidentKilobytes();
  std::printf("  %-28s visit %7.3f ms (%.3f-%.3f)  RSS %7.1f MB (%+.1f MB)\n", what, times[10],
              times.front(), times.back(), static_cast<double>(rss) / 1024,
              static_cast<double>(rss - start) / 1024);
}

// Replaces every file of a directory with `count` new ones, numbered from `first`.
void Replace(const std::string& directory, int first, int count) {
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    std::filesystem::remove(entry.path());
  }
  MakeFiles(directory, first, count);
}

void Churn(const std::string& root, int rounds) {
  constexpr int kFiles = 20;
  constexpr int kRoundFiles = 2000;
  std::string directory = root + "/PICS";
  MakeFiles(directory, 0, kFiles);
  frontend::ScriptedPc pc({.drives = {{'C', root}}});
  long start = ResidentKilobytes();
  TimeVisits("0 names handed out", start);
  int next = kFiles;
  for (int i = 1; i <= rounds; ++i) {
    Replace(directory, next, kRoundFiles);
    next += kRoundFiles;
    Visit("C:\\PICS");
    if (i % (rounds / 4) == 0) {
      Replace(directory, next, kFiles);
      next += kFiles;
      Visit("C:\\PICS");
      TimeVisits((std::to_string(next) + " names handed out").c_str(), start);
    }
  }
}

void Searches(const std::string& root, int files) {
  std::string directory = root + "/MANY";
  MakeFiles(directory, 0, files);
  frontend::ScriptedPc pc({.drives = {{'C', root}}});
  long start = ResidentKilobytes();
  Report("start", start, start);
  for (int search = 1; search <= 16; ++search) {
    dos::FindData found{};
    uint16_t error = dos::FindFirst("C:\\MANY\\*.GIF", 0x3F, found);
    for (int i = 1; i < kListed && error == dos::kOk; ++i) error = dos::FindNext(found);
    if (search == 1 || search % 4 == 0) {
      Report((std::to_string(search) + " unfinished searches").c_str(), ResidentKilobytes(), start);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string run = argc > 1 ? argv[1] : "";
  int count = argc > 2 ? std::atoi(argv[2]) : 0;
  std::string pattern = (std::filesystem::temp_directory_path() / "vedigra-alias-XXXXXX").string();
  std::string root = mkdtemp(pattern.data());
  std::printf("%s\n", run.c_str());
  if (run == "distinct") {
    Distinct(root, count > 0 ? count : 10000);
  } else if (run == "recreated") {
    Recreated(root, count > 0 ? count : 10000);
  } else if (run == "churn") {
    Churn(root, count > 0 ? count : 100);
  } else if (run == "searches") {
    Searches(root, count > 0 ? count : 100000);
  } else {
    std::fputs("usage: vedigra-alias-bench distinct|recreated|churn|searches [N]\n", stderr);
  }
  std::filesystem::remove_all(root);
  return run.empty() ? 2 : 0;
}
