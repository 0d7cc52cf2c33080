#pragma once

// The scripted frontend: keys come from a script, and every frame shown,
// every tone and every delay is recorded, so that a test can run the whole
// program and look at what a person would have seen and heard.

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/frontend.h"
#include "platform/monitor.h"

namespace frontend {

struct ToneEvent {
  uint32_t hertz;  // 0: the tone stopped
  uint64_t atMilliseconds;
};

class ScriptedFrontend : public pc::Frontend {
 public:
  // Queues a keystroke. It is typed at the first wait point after the keys
  // before it were typed, once `pollsFirst` key polls have passed without
  // it (a key read with an empty buffer types it at once).
  void Type(uint16_t keystroke, int pollsFirst = 0);
  void Type(std::initializer_list<uint16_t> keystrokes);
  // Ordinary keys for the characters: letters, digits, punctuation, blank,
  // '\r' Enter, '\x1b' Esc.
  void TypeText(std::string_view characters);
  std::size_t KeysLeft() const;

  // Frames in the order shown; a frame is recorded whenever the monitor
  // shows something other than the frame before.
  const std::vector<pc::MonitorPicture>& frames() const;
  const std::vector<ToneEvent>& tones() const;
  const std::vector<uint16_t>& delays() const;
  // Time as the program has spent it: each Delay adds its milliseconds, and a
  // key poll that finds a new picture waits one 50 Hz frame (20 ms).
  uint64_t milliseconds() const;
  uint64_t polls() const;

  void AwaitKey(
      pc::Machine& machine) override;  // throws pc::RunAborted when the script is out of keys
  void PollKey(pc::Machine& machine)
      override;  // throws pc::RunAborted after a long run of polls with no key left
  void Delay(pc::Machine& machine, uint16_t milliseconds) override;
  void ToneOn(pc::Machine& machine, uint32_t hertz) override;
  void ToneOff(pc::Machine& machine) override;

 private:
  struct ScriptedKey {
    uint16_t keystroke;
    int pollsFirst;
  };
  // Records the monitor's picture when it differs from the last frame; true then.
  bool Present(pc::Machine& machine);
  // Types the next key of the script if its polls have passed and the buffer has room.
  bool TypeDueKey(pc::Machine& machine);

  std::deque<ScriptedKey> script_;
  int pollsWaited_ = 0;
  std::vector<pc::MonitorPicture> frames_;
  std::vector<ToneEvent> tones_;
  std::vector<uint16_t> delays_;
  uint64_t milliseconds_ = 0;
  uint64_t polls_ = 0;
  uint64_t idlePolls_ = 0;
  pc::MonitorPicture picture_;
};

}  // namespace frontend
