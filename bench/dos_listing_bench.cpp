// How fast DOS lists a large directory: the selector's reading of the first
// 200 entries of 5000 (FindFirst lists them all, and each entry found is
// looked at on the host), against the host's own listing of the same
// directory with a stat of every entry.
//
//   vedigra-dos-bench [files]

#include <dirent.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/scripted/scripted_pc.h"
#include "platform/dos.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename Work>
double MillisecondsPerRun(Work work) {
  constexpr int kRuns = 20;
  work();  // warm the host's caches
  Clock::time_point start = Clock::now();
  for (int run = 0; run < kRuns; ++run) work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kRuns;
}

int ReadFirstEntries(const char* pattern) {
  dos::FindData found{};
  int count = 0;
  for (uint16_t error = dos::FindFirst(pattern, 0x3F, found); error == dos::kOk && count < 200;
       error = dos::FindNext(found)) {
    ++count;
  }
  return count;
}

int ListOnTheHost(const std::string& directory) {
  DIR* listing = opendir(directory.c_str());
  int count = 0;
  struct stat status {};
  while (const dirent* entry = readdir(listing)) {
    count += fstatat(dirfd(listing), entry->d_name, &status, 0) == 0;
  }
  closedir(listing);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  int files = argc > 1 ? std::atoi(argv[1]) : 5000;
  std::string pattern = (std::filesystem::temp_directory_path() / "vedigra-bench-XXXXXX").string();
  std::string root = mkdtemp(pattern.data());
  for (int i = 0; i < files; ++i) {
    std::ofstream(root + "/holiday scan " + std::to_string(i) + ".gif") << "GIF89a";
  }

  frontend::ScriptedPc pc({.drives = {{'C', root}}});
  double dos = MillisecondsPerRun([] { ReadFirstEntries("C:\\*.GIF"); });
  double host = MillisecondsPerRun([&root] { ListOnTheHost(root); });
  std::printf("%d files: DOS first 200 %.2f ms, host readdir+stat of all %.2f ms, ratio %.1f\n",
              files, dos, host, dos / host);

  std::filesystem::remove_all(root);
  return 0;
}
