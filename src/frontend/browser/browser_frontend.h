#pragma once

// The browser frontend: the PC's monitor drawn on the page's canvas, the
// page's keydown events typed into the BIOS buffer, the speaker through
// WebAudio. Compiled to WebAssembly with ASYNCIFY: at each wait point the
// program's stack is put aside and the browser has its turn, so a program
// waiting for a key leaves the page idle. A key poll after a new picture waits
// for the monitor's next 20 ms refresh (requestAnimationFrame); one that finds
// the picture unchanged waits for a key. The page's side is page/run.js
// (Module.page).

#include <cstdint>
#include <deque>
#include <string_view>

#include "frontend/browser/raster.h"
#include "frontend/shared/frame_pacer.h"
#include "platform/frontend.h"
#include "platform/monitor.h"

namespace frontend::browser {

class BrowserFrontend : public pc::Frontend {
 public:
  // A keydown event of the page (browser_keys.h), typed into the BIOS
  // buffer (at once while the program waits), or held until the buffer has
  // room: pc::kHeldKeys at most, and one that finds them all held is
  // dropped, with the keyboard's beep once a burst. False when the program
  // has no use for the key. Called by the page at any time, the program
  // waiting or not.
  bool KeyDown(std::string_view key, std::string_view code, unsigned modifiers);
  // Shows the monitor now, outside the program's waits (once a run has ended).
  void Show(pc::Machine& machine);
  // Faults the next wait point can make, for the page's fault path and its test.
  enum class Fault : uint8_t { kNone, kUnreachable, kOutOfBounds, kStackOverflow };
  void FaultAtNextWait(Fault fault) { faultAtNextWait_ = fault; }

  void AwaitKey(pc::Machine& machine) override;
  void PollKey(pc::Machine& machine) override;
  void Delay(pc::Machine& machine, uint16_t milliseconds) override;
  void ToneOn(pc::Machine& machine, uint32_t hertz) override;
  void ToneOff(pc::Machine& machine) override;

 private:
  // Hands the monitor's picture to the page when it changed; true then.
  bool Present(pc::Machine& machine);
  void TypeKeys(pc::Machine& machine);
  // Where a wait begins: its machine is the one keys go to from then on.
  void EnterWait(pc::Machine& machine);

  std::deque<uint16_t> keys_;
  pc::DroppedKeyBeep droppedKeyBeep_;
  pc::Machine* waiting_ = nullptr;  // the machine of the program's waits, once it has waited
  pc::MonitorPicture picture_;
  pc::MonitorPicture shown_;
  bool shownKnown_ = false;
  Raster raster_;
  FramePacer pacer_;
  Fault faultAtNextWait_ = Fault::kNone;
};

}  // namespace frontend::browser
