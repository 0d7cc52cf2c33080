/*
 * Runs the GIF loader once on a newly built PC and keeps what reached its screen. RenderFile
 * checks the host file, mounts its directory and leaves the settings and DOS path in file-level
 * variables, which LoadChosenGif reads inside the run. Meanwhile key waits and polls arrive at
 * Answer, which types the keys that move the program on and stores the captures. The load's result
 * comes back through Result, so two RenderFile calls must not overlap.
 */
#include "render_frontend.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "display/display.h"
#include "gif/gif.h"
#include "platform/dos.h"
#include "platform/keystrokes.h"
#include "platform/machine/dos_kernel.h"
#include "platform/machine/host_drives.h"
#include "platform/machine/host_errors.h"
#include "platform/machine/machine.h"
#include "platform/machine/memory_space.h"
#include "shell/shell.h"

namespace render {

namespace {

// What the program run needs: RunProgram takes a plain routine.
RenderSettings Settings;
Text<255> DosPath;
LoadResult Result = kLoadOk;

void LoadChosenGif() {
  ResetDisplay();  // a new PC: the display's state as a run starts
  Result = LoadGif(Settings.brightness, Settings.contrast, Settings.autoZoomX, Settings.autoZoomY,
                   ConfirmImage, DosPath);
}

// What a file that is no regular file is; "" for a regular file.
const char* KindComplaint(mode_t mode) {
  if (S_ISREG(mode)) return "";
  if (S_ISDIR(mode)) return "is a directory";
  if (S_ISFIFO(mode)) return "is a FIFO";
  if (S_ISSOCK(mode)) return "is a socket";
  if (S_ISCHR(mode)) return "is a character device";
  if (S_ISBLK(mode)) return "is a block device";
  return "is not a regular file";
}

}  // namespace

void RenderFrontend::Answer(pc::Machine& machine) {
  // A key typed earlier and still unread has already answered this screen; without this return,
  // repeated polls would capture the same view again and queue more keys.
  if (machine.KeyWaiting()) return;
  pc::MonitorPicture picture;
  machine.ScanOut(picture);
  if (picture.kind != pc::PictureKind::kGraphics) {
    machine.TypeKey(keystroke::kEnter);
    return;
  }
  Capture capture;
  capture.page = picture.graphics;
  if (std::optional<uint16_t> segment = machine.dos().memory().FindBlock(kImageBufferParagraphs)) {
    const uint8_t* buffer = machine.memory().Far(*segment, 0);
    capture.imageBuffer.assign(buffer, buffer + kImageBufferBytes);
  } else {
    // With no block of that size the capture gets zeros, so imageBuffer has kImageBufferBytes
    // bytes either way.
    capture.imageBuffer.assign(kImageBufferBytes, 0);
  }
  captures_.push_back(std::move(capture));
  machine.TypeKey(keystroke::kEsc);
}

RenderOutcome RenderFile(const std::string& hostPath, const RenderSettings& settings) {
  RenderOutcome outcome;
  std::error_code error;
  std::filesystem::path file = std::filesystem::absolute(hostPath, error);
  struct stat status {};
  if (error || stat(file.c_str(), &status) != 0) {
    const int hostError = error ? error.value() : errno;
    outcome.complaint = hostError == ENOENT ? "no such file" : std::strerror(hostError);
    outcome.loadResult = DosFailure(pc::DosErrorOf(hostError));
    return outcome;
  }
  outcome.complaint = KindComplaint(status.st_mode);
  // Declared before the machine, so it is destroyed after it: the machine is given a pointer to
  // it.
  RenderFrontend frontend;
  pc::MachineSetup setup;
  setup.frontend = &frontend;
  setup.drives.push_back({'D', file.parent_path().string()});
  pc::Machine machine(setup);
  std::optional<std::string> dosPath = machine.drives().DosPathOf(file.string());
  // DosPath would silently cut a longer path at 255 characters and so name something else.
  if (!dosPath || dosPath->size() > Text<255>::kCapacity) {
    outcome.complaint = "its directory cannot be read";
    outcome.loadResult = DosFailure(dos::kAccessDenied);
    return outcome;
  }
  Settings = settings;
  DosPath = std::string_view(*dosPath);
  Result = kLoadOk;
  outcome.exitCode = pc::RunProgram(machine, LoadChosenGif);
  outcome.loadResult = Result;
  outcome.captures = frontend.TakeCaptures();
  return outcome;
}

}  // namespace render
