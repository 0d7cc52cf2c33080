// vedigra: the viewer on its PC, in the terminal it is started from.

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>

#include "base/version.h"
#include "frontend/terminal/last_words.h"
#include "frontend/terminal/terminal_frontend.h"
#include "frontend/terminal/terminal_session.h"
#include "launcher_options.h"
#include "platform/frontend.h"
#include "platform/machine/machine.h"
#include "platform/machine/runtime_support.h"
#include "shell/shell.h"

namespace {

void GiveTerminalBack(int) { frontend::RestoreTerminalFromSignal(); }

// The directory the viewer was started in: one whose path is too long for
// the host to open by it is still the process's own, ".".
std::string CurrentDirectory() {
  char path[PATH_MAX];
  if (getcwd(path, sizeof path) != nullptr) return path;
  return errno == ERANGE || errno == ENAMETOOLONG ? "." : "";
}

void WriteOut(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// A run that SIGTERM or SIGHUP ended ends the process by that signal.
void EndAsSignalled(int exitCode) {
  for (int signal : {SIGTERM, SIGHUP}) {
    if (exitCode != 128 + signal) continue;
    ::signal(signal, SIG_DFL);
    raise(signal);
  }
}

}  // namespace

int main(int argc, char** argv) {
  vedigra::LauncherOptions options;
  std::string error;
  switch (vedigra::ParseLauncherOptions(argc, argv, options, error)) {
    case vedigra::LauncherRequest::kHelp:
      std::fputs(vedigra::kSynopsis, stdout);
      std::fputs(vedigra::kHelp, stdout);
      return 0;
    case vedigra::LauncherRequest::kVersion:
      std::printf("vedigra %.*s\n", static_cast<int>(kVersion.size()), kVersion.data());
      return 0;
    case vedigra::LauncherRequest::kUsageError:
      std::fprintf(stderr, "vedigra: %s\n%sTry 'vedigra --help' for more.\n", error.c_str(),
                   vedigra::kSynopsis);
      return 2;
    case vedigra::LauncherRequest::kRun:
      break;
  }

  frontend::TerminalFrontend frontend({0, 1, options.graphics});
  if (!frontend.Start(error)) {
    std::fprintf(stderr, "vedigra: %s\n", error.c_str());
    return 1;
  }
  pc::MachineSetup setup;
  setup.frontend = &frontend;
  setup.drives = options.drives;
  setup.startDirectory = CurrentDirectory();
  setup.catchFaults = true;
  pc::Machine machine(setup);
  machine.runtime().SetFatalSignalHook(GiveTerminalBack);

  int exitCode = 1;
  std::string aborted;
  try {
    exitCode = pc::RunProgram(machine, ProgramMain);
  } catch (const pc::RunAborted& abort) {
    aborted = abort.what();
  }
  frontend.Stop();
  WriteOut(frontend::LastWordsForTerminal(machine.runtime().LastWords()));
  if (!aborted.empty()) {
    std::fprintf(stderr, "vedigra: %s\n", aborted.c_str());
    return 1;
  }
  EndAsSignalled(exitCode);
  return exitCode;
}
