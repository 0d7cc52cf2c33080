#pragma once

// A scripted PC whose drive D: is a fresh temporary directory, for loads of
// GIF files the test writes there; and an InfoHook that records its calls.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/text.h"
#include "frontend/scripted/scripted_pc.h"
#include "gif/gif.h"
#include "gifenc/gifenc.h"

namespace testing_support {

class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct GifPcSetup {
  uint16_t freeParagraphs = 0x8000;
};

class GifPc {
 public:
  explicit GifPc(GifPcSetup setup = {});

  frontend::ScriptedPc& scripted() { return pc_; }
  pc::Machine& machine() { return pc_.machine(); }
  frontend::ScriptedFrontend& frontend() { return pc_.frontend(); }
  const std::filesystem::path& directory() const { return directory_.path(); }

  // Writes the file into D:\ and gives its DOS path ("D:\NAME"); name is 8.3.
  Text<255> Put(const std::string& name, const gifenc::Bytes& bytes);
  Text<255> Put(const std::string& name, const std::string& bytes);

  // LoadGif with the recording hook, Esc queued for as many views as asked.
  LoadResult Load(const Text<255>& path, int views = 1, int16_t brightness = 0,
                  int16_t contrast = 0, bool autoZoomX = true, bool autoZoomY = true);

  // How many views the last Load ran: each took one of its Esc keys.
  int ViewsRun() const { return viewsRun_; }
  // The graphics pages the monitor showed, in order (a page shown twice in a
  // row counts once).
  std::vector<pc::GraphicsPicture> GraphicsPages();

 private:
  TempDirectory directory_;
  frontend::ScriptedPc pc_;
  int viewsRun_ = 0;
};

// The InfoHook's calls, and its answer.
struct HookCall {
  std::string name;
  std::string version;
  uint16_t width, height, colours;
};
std::vector<HookCall>& HookCalls();
void SetHookAnswer(bool answer);
bool RecordingHook(const Text<255>& name, const Text<4>& version, uint16_t width, uint16_t height,
                   uint16_t colours);

}  // namespace testing_support
