/*
 * Checks that LastWordsForTerminal turns code page 437 text into UTF-8 whose only control bytes
 * are CR LF pairs, first by exact outputs, then by scanning the result for all 256 byte values.
 */
#include "frontend/terminal/last_words.h"

#include <gtest/gtest.h>

#include "base/cp437.h"

namespace frontend {
namespace {

TEST(LastWords, TheReportArrivesInUtf8WithItsLineEnds) {
  EXPECT_EQ(LastWordsForTerminal("Errore interno (codice 216, PC =0000:0000).\r\n"
                                 "Contattare l'autore.\r\n"),
            "Errore interno (codice 216, PC =0000:0000).\r\nContattare l'autore.\r\n");
  EXPECT_EQ(LastWordsForTerminal("Luminosità"_cp437.View()), "Luminosità\r\n");
  // A lone LF or CR becomes CR LF, and unfinished text gains a line end.
  EXPECT_EQ(LastWordsForTerminal("a\nb\rc"), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(LastWordsForTerminal(""), "");
}

TEST(LastWords, NoControlByteReachesTheTerminal) {
  std::string every;
  for (int byte = 0; byte < 256; ++byte) every += static_cast<char>(byte);
  std::string out = LastWordsForTerminal(every);
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto byte = static_cast<unsigned char>(out[i]);
    // Byte i may be the pair's CR or its LF; either one unpaired fails below.
    bool lineEnd = out.compare(i, 2, "\r\n") == 0 || (i > 0 && out.compare(i - 1, 2, "\r\n") == 0);
    if (lineEnd) continue;
    EXPECT_FALSE(byte < 0x20 || byte == 0x7F) << "control byte at " << i;
    // UTF-8 writes U+0080 to U+009F as C2 80 to C2 9F; after other lead bytes such values are
    // ordinary, as in █ (E2 96 88).
    if (byte == 0xC2 && i + 1 < out.size()) {
      auto next = static_cast<unsigned char>(out[i + 1]);
      EXPECT_FALSE(next >= 0x80 && next <= 0x9F) << "C1 control at " << i;
    }
  }
  // An escape sequence in a file name shows as its glyphs: ← [ 2 J.
  EXPECT_EQ(LastWordsForTerminal("\x1b[2J"), "\u2190[2J\r\n");
}

}  // namespace
}  // namespace frontend
