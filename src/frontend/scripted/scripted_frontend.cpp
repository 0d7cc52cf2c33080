#include "frontend/scripted/scripted_frontend.h"

#include "platform/keystrokes.h"
#include "platform/machine/machine.h"

namespace frontend {

namespace {

// A program that polls this often with no key left to type would wait forever.
constexpr uint64_t kIdlePollLimit = 1'000'000;

// The keys of the control characters a script types.
constexpr keystroke::CharacterKey kControlKeys[] = {
    {'\r', 0x1C}, {'\x1b', 0x01}, {'\b', 0x0E}, {'\t', 0x0F}};

uint16_t KeystrokeOf(char c) {
  uint8_t scan = keystroke::CharacterScanCode(c);  // 0: typed with Alt and the keypad
  for (keystroke::CharacterKey key : kControlKeys)
    if (key.character == c) scan = key.scan;
  return keystroke::Make(scan, static_cast<uint8_t>(c));
}

}  // namespace

void ScriptedFrontend::Type(uint16_t keystroke, int pollsFirst) {
  script_.push_back({keystroke, pollsFirst});
}

void ScriptedFrontend::Type(std::initializer_list<uint16_t> keystrokes) {
  for (uint16_t k : keystrokes) Type(k);
}

void ScriptedFrontend::TypeText(std::string_view characters) {
  for (char c : characters) Type(KeystrokeOf(c));
}

std::size_t ScriptedFrontend::KeysLeft() const { return script_.size(); }

const std::vector<pc::MonitorPicture>& ScriptedFrontend::frames() const { return frames_; }
const std::vector<ToneEvent>& ScriptedFrontend::tones() const { return tones_; }
const std::vector<uint16_t>& ScriptedFrontend::delays() const { return delays_; }
uint64_t ScriptedFrontend::milliseconds() const { return milliseconds_; }
uint64_t ScriptedFrontend::polls() const { return polls_; }

bool ScriptedFrontend::Present(pc::Machine& machine) {
  machine.ScanOut(picture_);
  if (!frames_.empty() && frames_.back() == picture_) return false;
  frames_.push_back(picture_);
  return true;
}

bool ScriptedFrontend::TypeDueKey(pc::Machine& machine) {
  if (script_.empty()) return false;
  if (pollsWaited_ < script_.front().pollsFirst) return false;
  if (!machine.TypeKey(script_.front().keystroke)) return false;  // the buffer is full: later
  script_.pop_front();
  pollsWaited_ = 0;
  idlePolls_ = 0;
  return true;
}

void ScriptedFrontend::AwaitKey(pc::Machine& machine) {
  Present(machine);
  if (script_.empty()) throw pc::RunAborted("the key script ran out");
  pollsWaited_ = script_.front().pollsFirst;  // a key read types the next key at once
  TypeDueKey(machine);
}

void ScriptedFrontend::PollKey(pc::Machine& machine) {
  ++polls_;
  // A poll that finds a new picture waits a frame for it.
  if (Present(machine)) milliseconds_ += pc::kRefreshMilliseconds;
  if (script_.empty()) {
    if (++idlePolls_ >= kIdlePollLimit)
      throw pc::RunAborted("the program polled the keyboard a million times with no key left");
    return;
  }
  if (!TypeDueKey(machine) && pollsWaited_ < script_.front().pollsFirst) ++pollsWaited_;
}

void ScriptedFrontend::Delay(pc::Machine& machine, uint16_t milliseconds) {
  Present(machine);
  delays_.push_back(milliseconds);
  milliseconds_ += milliseconds;
  TypeDueKey(machine);
}

void ScriptedFrontend::ToneOn(pc::Machine&, uint32_t hertz) {
  tones_.push_back({hertz, milliseconds_});
}

void ScriptedFrontend::ToneOff(pc::Machine&) { tones_.push_back({0, milliseconds_}); }

}  // namespace frontend
