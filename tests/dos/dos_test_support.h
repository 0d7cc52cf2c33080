#pragma once

// A tree of host files made for one test and removed after it, a DOS
// whose drives stand on it, and a way to run checks without root's rights.

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/scripted/scripted_pc.h"
#include "platform/dos.h"
#include "platform/machine/dos_kernel.h"
#include "platform/machine/host_drives.h"
#include "platform/machine/machine.h"

namespace dos_test {

class TempTree {
 public:
  TempTree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vedigra-dos-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
  }
  ~TempTree() {
    std::error_code ignored;
    // Give back what a test took away, so that everything can go.
    for (auto it = std::filesystem::recursive_directory_iterator(
             root_, std::filesystem::directory_options::skip_permission_denied, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      if (it->is_directory(ignored) && !it->is_symlink(ignored)) chmod(it->path().c_str(), 0755);
    }
    std::filesystem::remove_all(root_, ignored);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& root() const { return root_; }
  std::string Path(std::string_view relative) const { return root_ + "/" + std::string(relative); }

  void File(std::string_view relative, std::string_view contents = "", mode_t mode = 0644) const {
    std::ofstream(Path(relative), std::ios::binary) << contents;
    chmod(Path(relative).c_str(), mode);
  }
  void Directory(std::string_view relative) const {
    std::filesystem::create_directories(Path(relative));
  }
  void Link(std::string_view relative, std::string_view target) const {
    std::filesystem::create_symlink(std::string(target), Path(relative));
  }
  void Fifo(std::string_view relative) const { mkfifo(Path(relative).c_str(), 0644); }
  void Socket(std::string_view relative) const {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    Path(relative).copy(address.sun_path, sizeof address.sun_path - 1);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    close(fd);
  }

 private:
  std::string root_;
};

// A fresh PC with C: on `root` (unless the setup mounts C: itself), the
// current machine while it lives.
class DosPc {
 public:
  explicit DosPc(const std::string& root, pc::MachineSetup setup = {})
      : pc_(WithC(root, std::move(setup))) {}

  pc::DosKernel& dos() { return pc_.machine().dos(); }
  pc::HostDrives& drives() { return pc_.machine().drives(); }

  // Every entry a search finds, in DOS's order.
  static std::vector<std::string> Find(const std::string& pattern, uint8_t attributes) {
    std::vector<std::string> names;
    dos::FindData found{};
    for (uint16_t error = dos::FindFirst(pattern.c_str(), attributes, found); error == dos::kOk;
         error = dos::FindNext(found)) {
      names.emplace_back(found.name);
    }
    return names;
  }

 private:
  static pc::MachineSetup WithC(const std::string& root, pc::MachineSetup setup) {
    setup.drives.insert(setup.drives.begin(), {'C', root});
    return setup;
  }

  frontend::ScriptedPc pc_;
};

// Runs `check` where permissions hold. Root reads every directory, so when
// the tests run as root the check runs in a child process as the user
// nobody, on the tree made open to it; the child's failures are printed
// there and fail the test here.
inline void AsAnUnprivilegedUser(const TempTree& tree, const std::function<void()>& check) {
  if (geteuid() != 0) {
    check();
    return;
  }
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) GTEST_SKIP() << "no user nobody to run as";
  chmod(tree.root().c_str(), 0755);
  constexpr int kCannotBeNobody = 3;
  std::fflush(stdout);
  pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0 ||
        access(tree.root().c_str(), X_OK) != 0)
      _exit(kCannotBeNobody);
    check();
    std::fflush(stdout);
    _exit(testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the check as nobody ended with status " << status;
  if (WEXITSTATUS(status) == kCannotBeNobody) GTEST_SKIP() << "nobody cannot reach " << tree.root();
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the check failed as nobody";
}

}  // namespace dos_test
