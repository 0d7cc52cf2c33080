#pragma once

// The terminal frontend: the PC's monitor drawn in the Linux terminal it runs
// in, and the person's keys read from it raw and typed into the BIOS buffer.
//
// The monitor is shown whenever the program waits (AwaitKey, PollKey, Delay);
// waits block in poll() on the terminal and the wake pipe (resize, continue),
// never in a busy loop.

#include <cstdint>
#include <string>

#include "frontend/shared/frame_pacer.h"
#include "frontend/terminal/frame_breaks.h"
#include "frontend/terminal/frame_output.h"
#include "frontend/terminal/graphics/capabilities.h"
#include "frontend/terminal/graphics/graphics_page.h"
#include "frontend/terminal/graphics_choice.h"
#include "frontend/terminal/key_decoder.h"
#include "frontend/terminal/linux_console.h"
#include "frontend/terminal/screen_area.h"
#include "frontend/terminal/terminal_questions.h"
#include "frontend/terminal/terminal_session.h"
#include "frontend/terminal/text_screen.h"
#include "platform/frontend.h"
#include "platform/monitor.h"

namespace frontend {

struct TerminalOptions {
  int input = 0;  // descriptors of the terminal
  int output = 1;
  GraphicsChoice graphics = GraphicsChoice::kAuto;
  VirtualTerminalCheck isVirtualTerminal = IsLinuxVirtualTerminal;
};

class TerminalFrontend : public pc::Frontend {
 public:
  explicit TerminalFrontend(TerminalOptions options = {});
  ~TerminalFrontend() override;
  TerminalFrontend(const TerminalFrontend&) = delete;
  TerminalFrontend& operator=(const TerminalFrontend&) = delete;

  // Takes the terminal and asks it what it can do; false, with the reason,
  // when there is no terminal to take, or one that cannot show the screen
  // (TERM=dumb, or no size from the window or the terminal).
  bool Start(std::string& error);
  // Gives the terminal back as it was.
  void Stop();

  const TerminalAnswers& answers() const { return answers_; }

  void AwaitKey(pc::Machine& machine) override;  // throws pc::RunAborted when the terminal has gone
  void PollKey(pc::Machine& machine) override;   // throws pc::RunAborted as AwaitKey
  void Delay(pc::Machine& machine, uint16_t milliseconds) override;
  void ToneOn(pc::Machine& machine, uint32_t hertz) override;
  void ToneOff(pc::Machine& machine) override;

 private:
  // Shows the monitor; true when the terminal was given something new, or
  // would have been but was still taking the last frame (behind_).
  bool Present(pc::Machine& machine);
  // Presents again when the terminal changed or has taken a frame that kept
  // a newer picture back.
  void CatchUp(pc::Machine& machine);
  void MeasureTerminal();
  void ConfigureGraphics();
  // Waits up to `milliseconds` (-1: until something happens) for input or a
  // wake, and reads what came, sending more of a frame whenever the terminal
  // has room; true when input or a wake came. Keys are typed as they come.
  bool Collect(pc::Machine& machine, int milliseconds);
  // Types the keys read into the BIOS buffer, as many as it takes (the
  // decoder holds the rest, a few); drops them while the terminal is too
  // small for the screen.
  void TypeKeys(pc::Machine& machine);
  // Reads until the questions still waiting are answered, a while at most.
  void AwaitLastAnswers();
  // Throws RunAborted when the terminal has gone or was given back.
  void EndIfGone() const;

  TerminalOptions options_;
  bool started_ = false;
  TerminalAnswers answers_;
  AnsweredSize answeredSize_;  // where the window gives no size
  KeyDecoder decoder_;
  uint64_t droppedKeys_ = 0;  // the decoder's count of dropped keys, as last seen
  pc::DroppedKeyBeep droppedKeyBeep_;
  bool inputEnded_ = false;
  bool woken_ = false;  // resized or continued: measure and redraw everything

  pc::MonitorPicture picture_;
  TerminalSize size_;
  ScreenArea area_;
  TextScreen text_;
  bool shownKnown_ = false;  // whether the terminal shows what shownKind_ says
  pc::PictureKind shownKind_ = pc::PictureKind::kDark;
  bool noticeShown_ = false;
  bool toneSounding_ = false;
  std::string out_;
  FrameOutput output_;
  FrameBreaks breaks_;
  bool behind_ = false;  // a picture was dropped while a frame was going out

  // The graphics page and the monitor's refresh.
  graphics::TerminalAbilities abilities_;
  graphics::GraphicsPage graphics_;
  pc::GraphicsPicture shownGraphics_;
  bool graphicsKnown_ = false;  // the terminal shows shownGraphics_
  FramePacer pacer_;
};

}  // namespace frontend
