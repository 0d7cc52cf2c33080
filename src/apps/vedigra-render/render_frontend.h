#pragma once

// vedigra-render's own frontend and the run it drives: a GIF file loaded by
// the viewer's own LoadGif on a PC of its own, every image prompt answered
// with Enter, and at each view's first key poll what the view shows and the
// ImageBuffer behind it taken, then Esc typed.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gif/gif.h"
#include "platform/frontend.h"
#include "platform/monitor.h"

namespace render {

// One image as it reached the screen.
struct Capture {
  std::vector<uint8_t> imageBuffer;  // the 60000 bytes: 600 rows of 100
  pc::GraphicsPicture page;          // the Hercules page as the view first drew it
};

class RenderFrontend : public pc::Frontend {
 public:
  // The captures so far, handed over: the frontend keeps none.
  std::vector<Capture> TakeCaptures() { return std::move(captures_); }

  // A key is wanted or polled: Enter in text mode, where only the image
  // prompt waits; in graphics mode, where the view waits, the capture, then Esc.
  void AwaitKey(pc::Machine& machine) override { Answer(machine); }
  void PollKey(pc::Machine& machine) override { Answer(machine); }
  void Delay(pc::Machine&, uint16_t) override {}
  void ToneOn(pc::Machine&, uint32_t) override {}
  void ToneOff(pc::Machine&) override {}

 private:
  void Answer(pc::Machine& machine);
  std::vector<Capture> captures_;
};

struct RenderSettings {
  int16_t brightness = 0;  // -4 to +4
  int16_t contrast = 0;    // -4 to +4
  bool autoZoomX = true;
  bool autoZoomY = true;
};

struct RenderOutcome {
  LoadResult loadResult = kLoadOk;
  int exitCode = 0;  // the PC's: 0 unless the program failed
  std::vector<Capture> captures;
  // What is wrong with the file, if anything: "no such file", "is a
  // directory". A file that is there but no regular file is still loaded,
  // and DOS refuses it as it would in the viewer; one the PC cannot be given
  // has the DOS error its open would have met as loadResult.
  std::string complaint;
};

// Loads the host file on a fresh PC whose drive D: is the file's directory.
RenderOutcome RenderFile(const std::string& hostPath, const RenderSettings& settings);

}  // namespace render
