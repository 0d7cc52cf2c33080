#pragma once

// The launcher's command line. The program itself takes no arguments: only
// the launcher's own options are accepted.

#include <string>
#include <vector>

#include "frontend/terminal/graphics_choice.h"
#include "platform/machine/machine.h"

namespace vedigra {

struct LauncherOptions {
  std::vector<pc::DriveMount> drives;
  frontend::GraphicsChoice graphics = frontend::GraphicsChoice::kAuto;
};

enum class LauncherRequest { kRun, kHelp, kVersion, kUsageError };

// `error` says what was wrong for kUsageError.
LauncherRequest ParseLauncherOptions(int argc, char** argv, LauncherOptions& options,
                                     std::string& error);

extern const char kSynopsis[];  // the usage line
extern const char kHelp[];      // what follows it in --help

}  // namespace vedigra
