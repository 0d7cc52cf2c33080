#include "frontend/scripted/scripted_frontend.h"

#include <array>

#include "platform/keystrokes.h"
#include "platform/machine/machine.h"

namespace pc {

namespace {

// A frame of the monitor at 50 Hz: a poll that finds a new picture waits for it.
constexpr uint64_t kFrameMilliseconds = 20;
// A program that polls this often with no key left to type would wait forever.
constexpr uint64_t kIdlePollLimit = 1'000'000;

// The keys of the punctuation characters on the PC's US keyboard.
struct CharacterKey {
  char character;
  uint8_t scan;
};
constexpr std::array<CharacterKey, 37> kCharacterKeys = {{
    {' ', 0x39}, {'\r', 0x1C}, {'\x1b', 0x01}, {'\b', 0x0E}, {'\t', 0x0F}, {'-', 0x0C},
    {'_', 0x0C}, {'=', 0x0D},  {'+', 0x0D},    {'[', 0x1A},  {'{', 0x1A},  {']', 0x1B},
    {'}', 0x1B}, {';', 0x27},  {':', 0x27},    {'\'', 0x28}, {'"', 0x28},  {'`', 0x29},
    {'~', 0x29}, {'\\', 0x2B}, {'|', 0x2B},    {',', 0x33},  {'<', 0x33},  {'.', 0x34},
    {'>', 0x34}, {'/', 0x35},  {'?', 0x35},    {'!', 0x02},  {'@', 0x03},  {'#', 0x04},
    {'$', 0x05}, {'%', 0x06},  {'^', 0x07},    {'&', 0x08},  {'*', 0x09},  {'(', 0x0A},
    {')', 0x0B},
}};

uint16_t KeystrokeOf(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return keystroke::Letter(c);
  if (c >= '0' && c <= '9')
    return keystroke::Make(keystroke::kDigitScanCodes[c - '0'], static_cast<uint8_t>(c));
  for (const CharacterKey& key : kCharacterKeys)
    if (key.character == c) return keystroke::Make(key.scan, static_cast<uint8_t>(c));
  return keystroke::Make(0, static_cast<uint8_t>(c));  // typed with Alt and the keypad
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

const std::vector<MonitorPicture>& ScriptedFrontend::frames() const { return frames_; }
const std::vector<ToneEvent>& ScriptedFrontend::tones() const { return tones_; }
const std::vector<uint16_t>& ScriptedFrontend::delays() const { return delays_; }
uint64_t ScriptedFrontend::milliseconds() const { return milliseconds_; }
uint64_t ScriptedFrontend::polls() const { return polls_; }

bool ScriptedFrontend::Present(Machine& machine) {
  machine.ScanOut(picture_);
  if (!frames_.empty() && frames_.back() == picture_) return false;
  frames_.push_back(picture_);
  return true;
}

bool ScriptedFrontend::TypeDueKey(Machine& machine) {
  if (script_.empty()) return false;
  if (pollsWaited_ < script_.front().pollsFirst) return false;
  if (!machine.TypeKey(script_.front().keystroke)) return false;  // the buffer is full: later
  script_.pop_front();
  pollsWaited_ = 0;
  idlePolls_ = 0;
  return true;
}

void ScriptedFrontend::AwaitKey(Machine& machine) {
  Present(machine);
  if (script_.empty()) throw RunAborted("the key script ran out");
  pollsWaited_ = script_.front().pollsFirst;  // a key read types the next key at once
  TypeDueKey(machine);
}

void ScriptedFrontend::PollKey(Machine& machine) {
  ++polls_;
  if (Present(machine)) milliseconds_ += kFrameMilliseconds;
  if (script_.empty()) {
    if (++idlePolls_ >= kIdlePollLimit)
      throw RunAborted("the program polled the keyboard a million times with no key left");
    return;
  }
  if (!TypeDueKey(machine) && pollsWaited_ < script_.front().pollsFirst) ++pollsWaited_;
}

void ScriptedFrontend::Delay(Machine& machine, uint16_t milliseconds) {
  Present(machine);
  delays_.push_back(milliseconds);
  milliseconds_ += milliseconds;
  TypeDueKey(machine);
}

void ScriptedFrontend::ToneOn(Machine&, uint32_t hertz) {
  tones_.push_back({hertz, milliseconds_});
}

void ScriptedFrontend::ToneOff(Machine&) { tones_.push_back({0, milliseconds_}); }

}  // namespace pc
