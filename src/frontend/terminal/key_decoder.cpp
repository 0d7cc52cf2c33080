#include "frontend/terminal/key_decoder.h"

#include "frontend/terminal/key_tables.h"
#include "platform/keystrokes.h"

namespace frontend {

namespace {

constexpr uint8_t kEscByte = 0x1B;
constexpr uint8_t kBel = 0x07;
constexpr uint8_t kCancel = 0x18;
constexpr uint8_t kSubstitute = 0x1A;
constexpr uint8_t kDel = 0x7F;

bool IsFinal(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool IsParameter(uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool IsIntermediate(uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }

constexpr KeyDecoder::Introducer kIntroducers[] = {
    {'[', TerminalReply::Kind::kCsi}, {'O', TerminalReply::Kind::kSs3},
    {'P', TerminalReply::Kind::kDcs}, {']', TerminalReply::Kind::kOsc},
    {'_', TerminalReply::Kind::kApc}, {'^', TerminalReply::Kind::kPm},
    {'X', TerminalReply::Kind::kPm},
};

// A C1 control stands for ESC and the byte 40h below it: 9Bh is ESC [.
constexpr uint32_t kFirstC1 = 0x80, kLastC1 = 0x9F, kC1Offset = 0x40;

bool IsString(TerminalReply::Kind kind) {
  return kind != TerminalReply::Kind::kCsi && kind != TerminalReply::Kind::kSs3;
}

std::vector<int> ParseParameters(std::string_view text) {
  std::vector<int> parameters;
  int value = -1;
  bool inSubParameter = false;
  for (char c : text) {
    if (c == ';') {
      parameters.push_back(value);
      value = -1;
      inSubParameter = false;
    } else if (c == ':') {
      inSubParameter = true;
    } else if (c >= '0' && c <= '9' && !inSubParameter) {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 0xFFFFFF) value = 0xFFFFFF;
    }
  }
  if (!text.empty()) parameters.push_back(value);
  return parameters;
}

int Parameter(const std::vector<int>& parameters, std::size_t index, int absent) {
  return index < parameters.size() && parameters[index] >= 0 ? parameters[index] : absent;
}

// kitty and xterm count modifiers from 1 (no modifier).
unsigned ModifierBits(int parameter) {
  return parameter > 1 ? static_cast<unsigned>(parameter - 1) : 0;
}

// The keystroke of a CSI or SS3 sequence without private marker, 0 for none.
uint16_t ControlSequenceKey(const TerminalReply& sequence) {
  const std::vector<int>& p = sequence.parameters;
  if (sequence.kind == TerminalReply::Kind::kSs3) return FinalLetterKey(sequence.final);
  switch (sequence.final) {
    case 'u': {
      int codePoint = Parameter(p, 0, -1);
      return codePoint < 0
                 ? 0
                 : CodePointKey(static_cast<uint32_t>(codePoint), ModifierBits(Parameter(p, 1, 1)));
    }
    case '~':
      if (Parameter(p, 0, 0) == 27 && p.size() >= 3)  // xterm's modifyOtherKeys
        return CodePointKey(static_cast<uint32_t>(Parameter(p, 2, 0)),
                            ModifierBits(Parameter(p, 1, 1)));
      return TildeKey(Parameter(p, 0, 0));
    default:
      // CSI A, or with modifiers CSI 1 ; m A; the modifiers give the plain key.
      return Parameter(p, 0, 1) == 1 ? FinalLetterKey(sequence.final) : 0;
  }
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, uint64_t now) {
  for (char byte : bytes) Feed(static_cast<uint8_t>(byte), now);
}

void KeyDecoder::Feed(uint8_t byte, uint64_t now) {
  Tick(now);
  lastByteAt_ = now;
  switch (state_) {
    case State::kGround:
      Ground(byte, now);
      break;
    case State::kEscape:
      Escape(byte, now);
      break;
    case State::kControl:
    case State::kLinuxF:
      Control(byte, now);
      break;
    case State::kString:
    case State::kStringEscape:
      String(byte, now);
      break;
    case State::kUtf8:
      Utf8(byte, now);
      break;
  }
}

// ESC, or ESC and an introducer with nothing after it yet: a key of its own
// (Esc, Alt-O, Alt-P ...) unless more follows at once.
bool KeyDecoder::AwaitsLoneEsc() const {
  return state_ == State::kEscape ||
         ((state_ == State::kControl || state_ == State::kString) && introducerOnly_);
}

uint16_t KeyDecoder::LoneEscKey() const {
  return state_ == State::kEscape ? keystroke::kEsc : AltKey(static_cast<uint8_t>(introducer_));
}

void KeyDecoder::Tick(uint64_t now) {
  if (state_ == State::kGround) return;
  if (state_ == State::kStringEscape &&
      now - escAt_ >= static_cast<uint64_t>(loneEscMilliseconds_)) {
    // ESC inside a string with nothing after it: not ST but the Esc key,
    // pressed while the string was left unfinished.
    PushKey(keystroke::kEsc);
    state_ = State::kGround;
    return;
  }
  if (AwaitsLoneEsc()) {
    if (now - escAt_ < static_cast<uint64_t>(loneEscMilliseconds_)) return;
    PushKey(LoneEscKey());
    state_ = State::kGround;
    return;
  }
  if (now - lastByteAt_ >= static_cast<uint64_t>(kSequenceMilliseconds)) state_ = State::kGround;
}

int KeyDecoder::MillisecondsToDeadline(uint64_t now) const {
  if (state_ == State::kGround) return -1;
  bool escWaits = AwaitsLoneEsc() || state_ == State::kStringEscape;
  uint64_t deadline = escWaits ? escAt_ + static_cast<uint64_t>(loneEscMilliseconds_)
                               : lastByteAt_ + kSequenceMilliseconds;
  return deadline > now ? static_cast<int>(deadline - now) : 0;
}

bool KeyDecoder::TakeKey(uint16_t& keystroke) {
  if (keys_.empty()) return false;
  keystroke = keys_.front();
  keys_.pop_front();
  return true;
}

bool KeyDecoder::PeekKey(uint16_t& keystroke) const {
  if (keys_.empty()) return false;
  keystroke = keys_.front();
  return true;
}

bool KeyDecoder::TakeReply(TerminalReply& reply) {
  if (replies_.empty()) return false;
  reply = std::move(replies_.front());
  replies_.pop_front();
  return true;
}

void KeyDecoder::PushKey(uint16_t keystroke) {
  if (keystroke == 0) return;
  if (keys_.size() < kMaxKeys) {
    keys_.push_back(keystroke);
  } else {
    ++droppedKeys_;
  }
}

// Only the answers we ask for are kept; the rest goes. An answer that came
// right after a lone ESC (ESC ESC [ ...): that ESC was the Esc key, which a
// terminal never sends as Alt with an answer.
void KeyDecoder::PushReply() {
  if (overlong_) return;
  sequence_.answer = RecogniseAnswer(sequence_);
  if (sequence_.answer == Answer::kNone) return;
  if (escBefore_) PushKey(keystroke::kEsc);
  if (replies_.size() == kMaxReplies) replies_.pop_front();
  replies_.push_back(sequence_);
}

void KeyDecoder::StartEscape(uint64_t now, bool afterEsc) {
  state_ = State::kEscape;
  escAt_ = now;
  escBefore_ = afterEsc;
}

// An 8-bit introducer is no key of its own: nothing waits for a lone one.
void KeyDecoder::StartSequence(Introducer introducer, bool eightBit) {
  sequence_ = TerminalReply{};
  sequence_.kind = introducer.kind;
  introducer_ = introducer.byte;
  introducerOnly_ = !eightBit;
  if (eightBit) escBefore_ = false;
  overlong_ = false;
  state_ = IsString(introducer.kind) ? State::kString : State::kControl;
}

void KeyDecoder::StartUtf8(uint8_t byte, bool afterEsc) {
  // A byte that no character begins with is dropped.
  state_ = utf8_.Start(byte) ? State::kUtf8 : State::kGround;
  altCharacter_ = afterEsc;
}

// A C1 control that introduces a sequence opens it; other C1 controls are
// dropped. False for a code point that is no C1 control.
bool KeyDecoder::StartEightBitSequence(uint32_t control) {
  if (control < kFirstC1 || control > kLastC1) return false;
  state_ = State::kGround;
  for (KeyDecoder::Introducer introducer : kIntroducers)
    if (control - kC1Offset == static_cast<uint8_t>(introducer.byte))
      StartSequence(introducer, true);
  return true;
}

void KeyDecoder::Ground(uint8_t byte, uint64_t now) {
  if (byte == kEscByte) {
    StartEscape(now);
  } else if (byte < 0x80) {
    PushKey(AsciiKey(byte));
  } else if (!StartEightBitSequence(byte)) {
    StartUtf8(byte, false);
  }
}

void KeyDecoder::Escape(uint8_t byte, uint64_t now) {
  for (KeyDecoder::Introducer introducer : kIntroducers) {
    if (byte == static_cast<uint8_t>(introducer.byte)) {
      StartSequence(introducer);
      return;
    }
  }
  if (byte == kEscByte) {  // ESC ESC: Alt with a key that begins with ESC
    StartEscape(now, true);
    return;
  }
  state_ = State::kGround;
  if (byte >= 0x80) {
    StartUtf8(byte, true);  // Alt with a character outside ASCII: swallowed
  } else if (byte >= 0x20 && byte < kDel) {
    PushKey(AltKey(byte));  // Alt-letters, digits, minus, equals; other Alt keys are swallowed
  }
}

void KeyDecoder::Control(uint8_t byte, uint64_t now) {
  if (state_ == State::kLinuxF) {
    state_ = State::kGround;
    if (IsFinal(byte)) {
      PushKey(LinuxFunctionKey(static_cast<char>(byte)));
    } else {
      Ground(byte, now);
    }
    return;
  }
  bool loneIntroducer = introducerOnly_;
  introducerOnly_ = false;
  if (IsParameter(byte)) {
    bool marker = byte >= 0x3C && sequence_.text.empty() && sequence_.marker == 0 &&
                  sequence_.intermediate == 0;
    if (marker) {
      sequence_.marker = static_cast<char>(byte);
    } else if (sequence_.text.size() < kMaxReplyText) {
      sequence_.text += static_cast<char>(byte);
    } else {
      overlong_ = true;
    }
  } else if (IsIntermediate(byte)) {
    sequence_.intermediate = static_cast<char>(byte);
  } else if (IsFinal(byte)) {
    FinishControl(static_cast<char>(byte));
  } else if (byte == kDel) {
    // ignored inside a sequence
  } else if (byte == kCancel || byte == kSubstitute) {
    state_ = State::kGround;  // the sequence is cancelled, as a terminal cancels it
  } else {
    // A control character or a non-ASCII byte breaks the sequence off: a
    // lone ESC O is Alt-O; the byte then stands for itself.
    if (loneIntroducer) PushKey(AltKey(static_cast<uint8_t>(introducer_)));
    state_ = State::kGround;
    Ground(byte, now);
  }
}

void KeyDecoder::FinishControl(char final) {
  state_ = State::kGround;
  sequence_.final = final;
  bool plain = sequence_.marker == 0 && sequence_.intermediate == 0 && !overlong_;
  if (plain && sequence_.kind == TerminalReply::Kind::kCsi && final == '[' &&
      sequence_.text.empty()) {
    state_ = State::kLinuxF;
    return;
  }
  sequence_.parameters = ParseParameters(sequence_.text);
  uint16_t key = plain ? ControlSequenceKey(sequence_) : 0;
  if (key != 0) {
    PushKey(key);
  } else {
    PushReply();
  }
}

void KeyDecoder::String(uint8_t byte, uint64_t now) {
  introducerOnly_ = false;
  if (state_ == State::kStringEscape) {
    if (byte == '\\') {
      FinishString();
      return;
    }
    // ESC and not ST: the string was cut off, and ESC begins something new.
    StartEscape(now);
    Escape(byte, now);
    return;
  }
  if (byte == kEscByte) {
    state_ = State::kStringEscape;
    escAt_ = now;
  } else if (byte == kBel) {
    FinishString();
  } else if (byte == kCancel || byte == kSubstitute) {
    state_ = State::kGround;
  } else if (sequence_.text.size() < kMaxReplyText) {
    sequence_.text += static_cast<char>(byte);
  } else {
    overlong_ = true;
  }
}

void KeyDecoder::FinishString() {
  state_ = State::kGround;
  PushReply();
}

void KeyDecoder::Utf8(uint8_t byte, uint64_t now) {
  if (!utf8_.Continue(byte)) {  // the character is dropped, the byte stands for itself
    state_ = State::kGround;
    Ground(byte, now);
    return;
  }
  if (!utf8_.Complete()) return;
  state_ = State::kGround;
  // A C1 control in its UTF-8 form is that control.
  if (StartEightBitSequence(utf8_.Character())) return;
  if (!altCharacter_) PushKey(TypedCharacterKey(utf8_.Character()));
}

}  // namespace frontend
