#include "frontend/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keystrokes.h"

namespace frontend {
namespace {

using namespace keystroke;

std::vector<uint16_t> Keys(KeyDecoder& decoder) {
  std::vector<uint16_t> keys;
  uint16_t key;
  while (decoder.TakeKey(key)) keys.push_back(key);
  return keys;
}

// All bytes at once, then silence.
std::vector<uint16_t> Decode(std::string_view bytes) {
  KeyDecoder decoder;
  decoder.Feed(bytes, 1000);
  decoder.Tick(5000);
  return Keys(decoder);
}

struct KeyCase {
  const char* bytes;
  std::vector<uint16_t> keys;
};

void ExpectKeys(const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    std::string shown;
    for (char b : std::string_view(c.bytes)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned char>(b));
      shown += hex;
    }
    EXPECT_EQ(Decode(c.bytes), c.keys) << "bytes " << shown;
  }
}

TEST(KeyDecoder, TypedCharactersAsAPcKeyboardGivesThem) {
  ExpectKeys({
      {"a", {0x1E61}},          {"A", {0x1E41}},  {"s", {0x1F73}}, {"z", {0x2C7A}}, {"Q", {0x1051}},
      {"1", {0x0231}},          {"0", {0x0B30}},  {"9", {0x0A39}}, {" ", {kSpace}}, {"!", {0x0221}},
      {"@", {0x0340}},          {"-", {0x0C2D}},  {"_", {0x0C5F}}, {"=", {0x0D3D}}, {"[", {0x1A5B}},
      {"]", {0x1B5D}},          {"\\", {0x2B5C}}, {";", {0x273B}}, {"'", {0x2827}}, {",", {0x332C}},
      {".", {0x342E}},          {"/", {0x352F}},  {"?", {0x353F}}, {"`", {0x2960}}, {"~", {0x297E}},
      {"ab", {0x1E61, 0x3062}},
  });
}

TEST(KeyDecoder, ControlKeys) {
  ExpectKeys({
      {"\r", {kEnter}},
      {"\x7f", {kBackspace}},
      {"\x08", {kBackspace}},
      {"\t", {kTab}},
      {"\x01", {Ctrl('A')}},
      {"\x03", {Ctrl('C')}},
      {"\x0c", {Ctrl('L')}},
      {"\x0a", {Ctrl('J')}},
      {"\x1a", {Ctrl('Z')}},
      {"\x11", {Ctrl('Q')}},
      {"\x13", {Ctrl('S')}},
      {"\x1c", {0x2B1C}},
      {"\x1d", {0x1B1D}},
      {"\x1b", {kEsc}},
  });
  EXPECT_EQ(Ctrl('A'), 0x1E01);
  EXPECT_EQ(Ctrl('Z'), 0x2C1A);
}

TEST(KeyDecoder, AltLettersInEveryForm) {
  ExpectKeys({
      // ESC prefix
      {"\x1bs", {kAltS}},
      {"\x1b"
       "d",
       {kAltD}},
      {"\x1bv", {kAltV}},
      {"\x1bS", {kAltS}},
      {"\x1b"
       "1",
       {0x7800}},
      {"\x1b"
       "0",
       {0x8100}},
      // kitty CSI u: code point ; 1 + Alt(2), lock keys ignored
      {"\x1b[115;3u", {kAltS}},
      {"\x1b[100;3u", {kAltD}},
      {"\x1b[118;3u", {kAltV}},
      {"\x1b[115;4u", {kAltS}},
      {"\x1b[115;67u", {kAltS}},
      {"\x1b[115;131u", {kAltS}},
      // xterm's 8th bit, as UTF-8: 's' | 80h is U+00F3
      {"\xc3\xb3", {kAltS}},
      {"\xc3\xa4", {kAltD}},
      {"\xc3\xb6", {kAltV}},
      {"\xc3\x93", {kAltS}},
      // modifyOtherKeys
      {"\x1b[27;3;115~", {kAltS}},
  });
  EXPECT_EQ(kAltS, 0x1F00);
  EXPECT_EQ(kAltD, 0x2000);
  EXPECT_EQ(kAltV, 0x2F00);
}

TEST(KeyDecoder, KittyReportsOfEscEnterTabBackspaceAndCtrlLetters) {
  ExpectKeys({
      {"\x1b[27u", {kEsc}},
      {"\x1b[13u", {kEnter}},
      {"\x1b[9u", {kTab}},
      {"\x1b[127u", {kBackspace}},
      {"\x1b[97;5u", {Ctrl('A')}},
      {"\x1b[99;5u", {Ctrl('C')}},
      {"\x1b[108;5u", {Ctrl('L')}},
      // kitty tells Ctrl-H, Ctrl-I and Ctrl-M from Backspace, Tab and Enter
      {"\x1b[104;5u", {0x2308}},
      {"\x1b[105;5u", {0x1709}},
      {"\x1b[109;5u", {0x320D}},
      {"\x1b[13;5u", {kCtrlEnter}},
      {"\x1b[9;2u", {0x0F00}},
      {"\x1b[27;3u", {kEsc}},
      {"\x1b[97;2u", {0x1E41}},
      {"\x1b[91;5u", {kCtrlBracket}},
  });
}

TEST(KeyDecoder, CursorAndEditingKeysInEveryForm) {
  ExpectKeys({
      {"\x1b[A", {kUp}},
      {"\x1b[B", {kDown}},
      {"\x1b[C", {kRight}},
      {"\x1b[D", {kLeft}},
      {"\x1b[H", {kHome}},
      {"\x1b[F", {kEnd}},
      {"\x1bOA", {kUp}},
      {"\x1bOB", {kDown}},
      {"\x1bOC", {kRight}},
      {"\x1bOD", {kLeft}},
      {"\x1bOH", {kHome}},
      {"\x1bOF", {kEnd}},
      {"\x1b[1~", {kHome}},
      {"\x1b[7~", {kHome}},
      {"\x1b[4~", {kEnd}},
      {"\x1b[8~", {kEnd}},
      {"\x1b[5~", {kPageUp}},
      {"\x1b[6~", {kPageDown}},
      {"\x1b[2~", {kInsert}},
      {"\x1b[3~", {kDelete}},
      // modified forms give the plain key
      {"\x1b[1;5A", {kUp}},
      {"\x1b[1;2H", {kHome}},
      {"\x1b[5;5~", {kPageUp}},
      {"\x1b[A\x1b[B", {kUp, kDown}},
  });
}

TEST(KeyDecoder, FunctionKeysInEveryForm) {
  ExpectKeys({
      {"\x1bOP", {Function(1)}},
      {"\x1bOQ", {Function(2)}},
      {"\x1bOR", {Function(3)}},
      {"\x1bOS", {Function(4)}},
      {"\x1b[P", {Function(1)}},
      {"\x1b[1;2S", {Function(4)}},
      {"\x1b[11~", {Function(1)}},
      {"\x1b[12~", {Function(2)}},
      {"\x1b[13~", {Function(3)}},
      {"\x1b[14~", {Function(4)}},
      {"\x1b[15~", {Function(5)}},
      {"\x1b[17~", {Function(6)}},
      {"\x1b[18~", {Function(7)}},
      {"\x1b[19~", {Function(8)}},
      {"\x1b[20~", {Function(9)}},
      {"\x1b[21~", {Function(10)}},
      {"\x1b[[A", {Function(1)}},
      {"\x1b[[E", {Function(5)}},
  });
  EXPECT_EQ(Function(1), 0x3B00);
  EXPECT_EQ(Function(10), 0x4400);
}

TEST(KeyDecoder, CharactersOutsideAsciiArriveAsTheirCodePage437Character) {
  ExpectKeys({
      {"\xc3\xa0", {0x0085}},      // à
      {"\xc3\xb9", {Alt('Y')}},    // ù is 'y' | 80h: xterm's Alt-Y wins
      {"\xc2\xb0", {0x00F8}},      // °
      {"\xc2\xa3", {0x009C}},      // £
      {"\xe2\x96\x88", {0x00DB}},  // █
      {"\xe2\x98\xba", {0x0001}},  // ☺
      {"\xe2\x8c\x82", {0x007F}},  // ⌂
      {"\xe2\x82\xac", {}},        // € is not in the code page
      {"\xf0\x9f\x98\x80", {}},    // nor is an emoji
      {"\xc0\xa0", {}},            // an overlong form is no character
      {"\xe2\x96x", {0x2D78}},     // a cut character is dropped, the next byte kept
  });
}

TEST(KeyDecoder, UnknownSequencesAndRepliesAreSwallowedWhole) {
  const char* sequences[] = {
      "\x1b[?62;4c",  // DA1
      "\x1b[?1;2c",
      "\x1b[>0;95;0c",  // DA2
      "\x1b[?0u",       // kitty keyboard flags
      "\x1b[6;19;9t",   // cell size
      "\x1b[4;665;900t",
      "\x1b[?1;0;256S",          // XTSMGRAPHICS
      "\x1bP>|tmux 3.3a\x1b\\",  // XTVERSION
      "\x1bP1$r0m\x1b\\",
      "\x1b]11;rgb:0000/0000/0000\x07",
      "\x1b]11;rgb:0000/0000/0000\x1b\\",
      "\x1b_Gi=31;OK\x1b\\",  // kitty graphics
      "\x1b^private\x1b\\",
      "\x1b[23~",  // F11: no keystroke for the program's BIOS call
      "\x1b[99X",
      "\x1b[2A",  // a cursor key's final after a first parameter other than 1: no key sends it
      "\x1b[3;5B",
      "\x1b[1 q",
      "\x1b[200~",
      "\x1b[57399u",    // kitty's keypad 0
      "\x1b[97;9u",     // Super-A
      "\x1b[<0;10;5M",  // a mouse report
      "\x1b\x7f",       // Alt-Backspace
      "\x1b\r",         // Alt-Enter
      "\x1b,",          // Alt-comma
      "\x1b\xc3\xa0",   // Alt-à
  };
  for (const char* sequence : sequences) {
    EXPECT_EQ(Decode(std::string(sequence) + "x"), std::vector<uint16_t>{0x2D78})
        << "sequence " << sequence + 1;
  }
}

// The answers we ask for come out taken apart; the rest (XTVERSION here,
// which nobody asked) is dropped.
TEST(KeyDecoder, RepliesComeOutTakenApart) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[?62;4;22c\x1bP>|XTerm(379)\x1b\\\x1b_Gi=31;OK\x1b\\\x1b[6;19;9t", 0);
  TerminalReply reply;
  ASSERT_TRUE(decoder.TakeReply(reply));
  EXPECT_EQ(reply.kind, TerminalReply::Kind::kCsi);
  EXPECT_EQ(reply.marker, '?');
  EXPECT_EQ(reply.final, 'c');
  EXPECT_EQ(reply.parameters, (std::vector<int>{62, 4, 22}));
  ASSERT_TRUE(decoder.TakeReply(reply));
  EXPECT_EQ(reply.kind, TerminalReply::Kind::kApc);
  EXPECT_EQ(reply.text, "Gi=31;OK");
  ASSERT_TRUE(decoder.TakeReply(reply));
  EXPECT_EQ(reply.marker, 0);
  EXPECT_EQ(reply.final, 't');
  EXPECT_EQ(reply.parameters, (std::vector<int>{6, 19, 9}));
  EXPECT_FALSE(decoder.TakeReply(reply));
  EXPECT_TRUE(Keys(decoder).empty());
}

// Every answer we ask for is told by its form, wherever it comes among keys;
// what answers nothing of ours is dropped whole.
TEST(KeyDecoder, AnswersAreToldApartByTheirForm) {
  struct Case {
    const char* bytes;
    Answer answer;
  } cases[] = {
      {"\x1b[?63;1;2;4;6;9;15;16;22;28c", Answer::kDeviceAttributes},
      {"\x1b[?6c", Answer::kDeviceAttributes},
      {"\x1b[12;40R", Answer::kCursorPosition},
      {"\x1b[?1;1;1R", Answer::kCursorPosition},  // DECXCPR, with the page
      {"\x1b[?1u", Answer::kKittyKeyboard},
      {"\x1b_Gi=31;OK\x1b\\", Answer::kKittyGraphics},
      {"\x1b[8;25;80t", Answer::kTextAreaCells},
      {"\x1b[6;19;9t", Answer::kCellPixels},
      {"\x1b[4;665;900t", Answer::kTextAreaPixels},
      {"\x1b[?2;0;1000;1000S", Answer::kLargestSixel},
      {"\x1b[?1;0;256S", Answer::kNone},  // XTSMGRAPHICS's colour registers: not asked
      {"\x1b[>0;95;0c", Answer::kNone},   // DA2: not asked
      {"\x1b[3;1;1t", Answer::kNone},
      {"\x1b[?62$y", Answer::kNone},
      {"\x1b]11;rgb:0000/0000/0000\x07", Answer::kNone},
      {"\x1b_Xyz\x1b\\", Answer::kNone},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    decoder.Feed(std::string("a") + c.bytes + "b", 0);
    TerminalReply reply;
    if (c.answer == Answer::kNone) {
      EXPECT_FALSE(decoder.TakeReply(reply)) << c.bytes + 1;
    } else {
      ASSERT_TRUE(decoder.TakeReply(reply)) << c.bytes + 1;
      EXPECT_EQ(reply.answer, c.answer) << c.bytes + 1;
    }
    EXPECT_EQ(Keys(decoder), (std::vector<uint16_t>{Letter('a'), Letter('b')})) << c.bytes + 1;
  }
  // A plain report of row 1 has the form of F3 with modifiers, and is F3.
  EXPECT_EQ(Decode("\x1b[1;5R"), std::vector<uint16_t>{Function(3)});
}

// An answer can follow the Esc key within the lone ESC's wait (the answers
// to the questions after frames come all the while): the ESC before it is
// Esc, and the answer still an answer. ESC ESC before a key stays Alt with
// that key, which gives the key alone.
TEST(KeyDecoder, AnAnswerRightAfterEscLeavesEscAKey) {
  KeyDecoder decoder;
  decoder.Feed("\x1b\x1b[?62;c", 0);
  decoder.Tick(5000);
  EXPECT_EQ(Keys(decoder), std::vector<uint16_t>{kEsc});
  TerminalReply reply;
  ASSERT_TRUE(decoder.TakeReply(reply));
  EXPECT_EQ(reply.answer, Answer::kDeviceAttributes);
  EXPECT_EQ(Decode("\x1b\x1b[A"), std::vector<uint16_t>{kUp});
  EXPECT_EQ(Decode("\x1b\x1b[>0;95;0c"), std::vector<uint16_t>{}) << "not an answer of ours";
}

TEST(KeyDecoder, EmptyAndSubParametersParse) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[?;5:1;7c", 0);
  TerminalReply reply;
  ASSERT_TRUE(decoder.TakeReply(reply));
  EXPECT_EQ(reply.parameters, (std::vector<int>{-1, 5, 7}));
}

TEST(KeyDecoder, LoneEscIsEscAfterThirtyMillisecondsOfSilence) {
  KeyDecoder decoder;
  decoder.Feed(0x1B, 100);
  EXPECT_EQ(decoder.MillisecondsToDeadline(100), 30);
  decoder.Tick(129);
  EXPECT_FALSE(decoder.HasKeys());
  EXPECT_EQ(decoder.MillisecondsToDeadline(129), 1);
  decoder.Tick(130);
  EXPECT_EQ(Keys(decoder), std::vector<uint16_t>{kEsc});
  EXPECT_EQ(decoder.MillisecondsToDeadline(130), -1);
}

TEST(KeyDecoder, TheTimeBetweenBytesDecides) {
  struct Timed {
    uint8_t byte;
    uint64_t at;
  };
  struct TimedCase {
    const char* name;
    std::vector<Timed> bytes;
    std::vector<uint16_t> keys;
  };
  const TimedCase cases[] = {
      {"ESC then a at once", {{0x1B, 0}, {'a', 10}}, {Alt('a')}},
      {"ESC then a later", {{0x1B, 0}, {'a', 31}}, {kEsc, Letter('a')}},
      {"ESC [ A at once", {{0x1B, 0}, {'[', 1}, {'A', 2}}, {kUp}},
      {"Esc pressed twice", {{0x1B, 0}, {0x1B, 100}}, {kEsc, kEsc}},
      {"ESC ESC at once: Alt-Esc", {{0x1B, 0}, {0x1B, 1}}, {kEsc}},
      {"ESC ESC [ A: Alt-Up", {{0x1B, 0}, {0x1B, 0}, {'[', 0}, {'A', 0}}, {kUp}},
      {"ESC O alone: Alt-O", {{0x1B, 0}, {'O', 0}}, {Alt('O')}},
      {"ESC O then A later", {{0x1B, 0}, {'O', 0}, {'A', 50}}, {Alt('O'), Letter('A')}},
      {"a sequence that goes on slowly", {{0x1B, 0}, {'[', 0}, {'5', 0}, {'~', 900}}, {kPageUp}},
      {"a sequence left unfinished", {{0x1B, 0}, {'[', 0}, {'5', 0}, {'~', 1500}}, {0x297E}},
      {"a string left unfinished", {{0x1B, 0}, {'P', 0}, {'>', 0}, {'q', 2000}}, {0x1071}},
      {"ESC P alone: Alt-P", {{0x1B, 0}, {'P', 0}, {'q', 100}}, {Alt('P'), 0x1071}},
      // Esc pressed while a string was left unfinished: the Esc key.
      {"ESC in a string, then silence", {{0x1B, 0}, {'P', 0}, {'q', 0}, {0x1B, 500}}, {kEsc}},
      {"ESC \\ in a string at once: ST", {{0x1B, 0}, {'P', 0}, {0x1B, 0}, {'\\', 1}}, {}},
      // An 8-bit introducer alone is no key, and a sequence after it goes whole.
      {"CSI 9Bh alone", {{0x9B, 0}, {'x', 2000}}, {0x2D78}},
      {"CSI 9Bh A", {{0x9B, 0}, {'A', 0}}, {kUp}},
  };
  for (const TimedCase& c : cases) {
    KeyDecoder decoder;
    for (Timed timed : c.bytes) decoder.Feed(timed.byte, timed.at);
    decoder.Tick(10000);
    EXPECT_EQ(Keys(decoder), c.keys) << c.name;
  }
}

TEST(KeyDecoder, ALongerEscWaitKeepsASplitAnswerWhole) {
  KeyDecoder decoder;
  decoder.SetLoneEscMilliseconds(1000);
  decoder.Feed(0x1B, 0);
  decoder.Tick(200);
  decoder.Feed("[?1;2c", 300);
  EXPECT_FALSE(decoder.HasKeys());
  TerminalReply reply;
  EXPECT_TRUE(decoder.TakeReply(reply));
  EXPECT_EQ(reply.final, 'c');
}

TEST(KeyDecoder, AControlByteBreaksASequenceAndStandsForItself) {
  ExpectKeys({
      {"\x1b[1;\r", {kEnter}},
      {"\x1b[1;\x1b[A", {kUp}},
      {"\x1bP>|abc\x1b[B", {kDown}},
      // CAN and SUB cancel a sequence, as a terminal takes them.
      {"\x1b]0;title\x18x", {0x2D78}},
      {"\x1b[4;665\x18x", {0x2D78}},
      {"\x1b[4;665\x1ax", {0x2D78}},
  });
}

// A terminal that answers in 8-bit controls (C1, raw or in UTF-8): its
// answers are taken whole as their ESC forms are, never as keys.
TEST(KeyDecoder, EightBitIntroducersOpenSequences) {
  struct Case {
    const char* bytes;
    Answer answer;
  } cases[] = {
      {"\x9b"
       "4;665;900t",
       Answer::kTextAreaPixels},
      {"\x9b?62;4c", Answer::kDeviceAttributes},
      {"\xc2\x9b?62;4c", Answer::kDeviceAttributes},
      {"\x9f"
       "Gi=31;OK\x1b\\",
       Answer::kKittyGraphics},
      {"\x90>|XTerm(379)\x1b\\", Answer::kNone},
      {"\x9d"
       "11;rgb:0000/0000/0000\x07",
       Answer::kNone},
      {"\x85", Answer::kNone},  // NEL: no introducer, dropped
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    decoder.Feed(std::string("a") + c.bytes + "b", 0);
    decoder.Tick(5000);
    TerminalReply reply;
    bool replied = decoder.TakeReply(reply);
    EXPECT_EQ(replied, c.answer != Answer::kNone) << c.bytes + 1;
    if (replied) {
      EXPECT_EQ(reply.answer, c.answer) << c.bytes + 1;
    }
    EXPECT_EQ(Keys(decoder), (std::vector<uint16_t>{Letter('a'), Letter('b')})) << c.bytes + 1;
  }
  // No ESC came before an 8-bit answer, whatever came before it.
  EXPECT_EQ(Decode("\x1b\x1bx\x9b?62;4c"), std::vector<uint16_t>{Alt('x')});
}

// The decoder holds the keys that the BIOS buffer has no room for yet, a
// few; one that finds them all held is dropped and counted.
TEST(KeyDecoder, AFewKeysWaitAndTheRestAreDropped) {
  KeyDecoder decoder;
  decoder.Feed("abcdefg", 0);
  EXPECT_EQ(Keys(decoder),
            (std::vector<uint16_t>{Letter('a'), Letter('b'), Letter('c'), Letter('d')}));
  EXPECT_EQ(decoder.DroppedKeys(), 3u);
  uint16_t key = 0;
  decoder.Feed('h', 0);
  ASSERT_TRUE(decoder.PeekKey(key));
  EXPECT_EQ(key, Letter('h'));
  EXPECT_EQ(Keys(decoder), std::vector<uint16_t>{Letter('h')}) << "peeking leaves it";
  EXPECT_EQ(decoder.DroppedKeys(), 3u);
}

TEST(KeyDecoder, AnEndlessStringIsDroppedAndKeysAfterItArrive) {
  KeyDecoder decoder;
  decoder.Feed("\x1bP", 0);
  decoder.Feed(std::string(100000, 'z'), 0);
  decoder.Feed("\x1b\\", 0);
  TerminalReply reply;
  EXPECT_FALSE(decoder.TakeReply(reply));
  decoder.Feed("\x1b[C", 0);
  EXPECT_EQ(Keys(decoder), std::vector<uint16_t>{kRight});
}

}  // namespace
}  // namespace frontend
