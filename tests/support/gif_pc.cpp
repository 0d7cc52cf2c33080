/*
 * Loads GIF files on a scripted PC and records what the loader reports. Put writes a file to the
 * temporary directory behind drive D:, and Load queues the Esc keys and runs LoadGif with
 * RecordingHook, which notes its arguments and returns the preset answer. The recorded calls and
 * the answer are shared by every GifPc, and constructing one resets both, so an answer must be set
 * after construction.
 */
#include "support/gif_pc.h"

#include <fstream>
#include <stdexcept>

#include "display/display.h"
#include "platform/keystrokes.h"

namespace testing_support {

namespace {

std::vector<HookCall> Calls;
bool Answer = true;

pc::MachineSetup SetupFor(const std::filesystem::path& directory, const GifPcSetup& setup) {
  pc::MachineSetup machine;
  machine.drives.push_back({'D', directory.string()});
  machine.freeParagraphs = setup.freeParagraphs;
  return machine;
}

}  // namespace

TempDirectory::TempDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vedigra-gif-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDirectory::~TempDirectory() {
  // With an error code remove_all reports failures here and does not throw them out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// directory_ is declared before pc_, so it exists when its path is read here and is removed only
// after the PC has gone.
GifPc::GifPc(GifPcSetup setup) : pc_(SetupFor(directory_.path(), setup)) {
  ResetDecoder();
  ResetDisplay();
  Calls.clear();
  Answer = true;
}

Text<255> GifPc::Put(const std::string& name, const gifenc::Bytes& bytes) {
  return Put(name, std::string(bytes.begin(), bytes.end()));
}

Text<255> GifPc::Put(const std::string& name, const std::string& bytes) {
  std::ofstream(directory_.path() / name, std::ios::binary) << bytes;
  return Text<255>(std::string("D:\\") + name);
}

LoadResult GifPc::Load(const Text<255>& path, int views, int16_t brightness, int16_t contrast,
                       bool autoZoomX, bool autoZoomY) {
  for (int i = 0; i < views; ++i) frontend().Type(keystroke::kEsc);
  // Counted after the typing, so keys left from earlier are in both numbers: with 3 queued and 1
  // left, two views ran.
  std::size_t queued = frontend().KeysLeft();
  LoadResult result = LoadGif(brightness, contrast, autoZoomX, autoZoomY, RecordingHook, path);
  viewsRun_ = static_cast<int>(queued - frontend().KeysLeft());
  return result;
}
std::vector<pc::GraphicsPicture> GifPc::GraphicsPages() {
  std::vector<pc::GraphicsPicture> pages;
  for (const pc::MonitorPicture& frame : pc_.frontend().frames())
    if (frame.kind == pc::PictureKind::kGraphics) pages.push_back(frame.graphics);
  return pages;
}

std::vector<HookCall>& HookCalls() { return Calls; }
void SetHookAnswer(bool answer) { Answer = answer; }

bool RecordingHook(const Text<255>& name, const Text<4>& version, uint16_t width, uint16_t height,
                   uint16_t colours) {
  Calls.push_back({std::string(name.View()), std::string(version.View()), width, height, colours});
  return Answer;
}

}  // namespace testing_support
