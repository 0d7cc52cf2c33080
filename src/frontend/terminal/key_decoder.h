#pragma once

// The terminal's input bytes turned into BIOS keystrokes. A pure state
// machine: it is fed bytes with the time they arrived, and told the time when
// nothing arrives, so that a lone ESC becomes the Esc key after a short
// silence. Sequences that are not keys are taken whole, never as stray
// characters: the answers we ask for (key_tables.h's table) are handed out
// as replies, each saying which answer it is, and anything else (keys we do
// not know, answers to no question of ours) is dropped. The 8-bit forms of
// the introducers (C1: CSI 9Bh, DCS 90h and the rest) open sequences as their
// ESC forms do.
//
// The keys wait in the decoder until the frontend types them into the BIOS
// buffer, which it does as the buffer empties: the decoder holds at most
// pc::kHeldKeys, and drops (and counts) a key that finds them all taken.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"
#include "platform/frontend.h"

namespace frontend {

// The answers the frontend asks the terminal for, as told apart by their form.
enum class Answer : uint8_t {
  kNone,              // not an answer to any question of ours
  kDeviceAttributes,  // DA1: CSI ? class ; features c
  kCursorPosition,    // CSI row ; column R, or DECXCPR's CSI ? row ; column R
  kKittyKeyboard,     // CSI ? flags u
  kKittyGraphics,     // APC G ... ST
  kTextAreaCells,     // CSI 8 ; rows ; columns t
  kCellPixels,        // CSI 6 ; height ; width t
  kTextAreaPixels,    // CSI 4 ; height ; width t
  kLargestSixel,      // XTSMGRAPHICS: CSI ? 2 ; status ; width ; height S
};

struct TerminalReply {
  enum class Kind : uint8_t {
    kCsi,  // ESC [ ... final
    kSs3,  // ESC O final
    kDcs,  // ESC P ... ST
    kOsc,  // ESC ] ... ST or BEL
    kApc,  // ESC _ ... ST
    kPm,   // ESC ^ ... ST, ESC X ... ST
  };
  Kind kind = Kind::kCsi;
  char marker = 0;        // CSI: the private marker ('?', '>', '<', '='), or 0
  char intermediate = 0;  // CSI: the last intermediate byte (' ' to '/'), or 0
  char final = 0;         // CSI, SS3: the final byte
  // CSI: each parameter's first sub-parameter, -1 where it was left empty.
  std::vector<int> parameters;
  std::string text;  // the bytes between introducer and final or terminator
  Answer answer = Answer::kNone;
};

class KeyDecoder {
 public:
  // A byte after ESC that opens a sequence, and the kind it opens.
  struct Introducer {
    char byte;
    TerminalReply::Kind kind;
  };

  static constexpr int kLoneEscMilliseconds = 30;
  // An unfinished sequence is dropped after this much silence.
  static constexpr int kSequenceMilliseconds = 1000;
  static constexpr std::size_t kMaxKeys = pc::kHeldKeys;
  static constexpr std::size_t kMaxReplies = 64;
  static constexpr std::size_t kMaxReplyText = 4096;

  // How long a lone ESC waits for the rest of a sequence before it is the
  // Esc key (longer while the terminal's answers are awaited).
  void SetLoneEscMilliseconds(int milliseconds) { loneEscMilliseconds_ = milliseconds; }

  void Feed(uint8_t byte, uint64_t nowMilliseconds);
  void Feed(std::string_view bytes, uint64_t nowMilliseconds);
  // The time passes with no input: a lone ESC becomes Esc, a stale sequence is dropped.
  void Tick(uint64_t nowMilliseconds);
  // Milliseconds until Tick has something to do; -1 when nothing waits on time.
  int MillisecondsToDeadline(uint64_t nowMilliseconds) const;

  bool TakeKey(uint16_t& keystroke);
  // The key TakeKey would take, left in place.
  bool PeekKey(uint16_t& keystroke) const;
  bool TakeReply(TerminalReply& reply);
  bool HasKeys() const { return !keys_.empty(); }
  // The keys dropped so far because kMaxKeys were held.
  uint64_t DroppedKeys() const { return droppedKeys_; }

 private:
  enum class State : uint8_t {
    kGround,
    kEscape,        // after ESC
    kControl,       // after ESC [ or ESC O
    kLinuxF,        // after ESC [ [
    kString,        // inside DCS, OSC, APC, PM
    kStringEscape,  // ESC inside a string: ST or the start of something else
    kUtf8,          // inside a multi-byte character
  };

  void Ground(uint8_t byte, uint64_t now);
  void Escape(uint8_t byte, uint64_t now);
  void Control(uint8_t byte, uint64_t now);
  void String(uint8_t byte, uint64_t now);
  void Utf8(uint8_t byte, uint64_t now);
  void StartEscape(uint64_t now, bool afterEsc = false);
  void StartSequence(Introducer introducer, bool eightBit = false);
  bool StartEightBitSequence(uint32_t control);
  void StartUtf8(uint8_t byte, bool afterEsc);
  void FinishControl(char final);
  void FinishString();
  void PushKey(uint16_t keystroke);
  void PushReply();
  bool AwaitsLoneEsc() const;
  uint16_t LoneEscKey() const;

  State state_ = State::kGround;
  int loneEscMilliseconds_ = kLoneEscMilliseconds;
  uint64_t escAt_ = 0;
  bool escBefore_ = false;  // the sequence began ESC ESC
  uint64_t lastByteAt_ = 0;
  TerminalReply sequence_;
  char introducer_ = 0;
  bool introducerOnly_ = false;  // nothing has followed the introducer yet
  bool overlong_ = false;        // the sequence outgrew its text and is dropped
  utf8::Decoder utf8_;
  bool altCharacter_ = false;
  std::deque<uint16_t> keys_;
  uint64_t droppedKeys_ = 0;
  std::deque<TerminalReply> replies_;
};

}  // namespace frontend
