#pragma once

// Code page 437: the 256 glyphs of the PC's character generator, the way
// back from a character to the byte that shows it (ByteOfGlyph, for what a
// keyboard types), and the compile-time literal "Luminosità"_cp437 that
// turns readable UTF-8 source text into the bytes the screen shows.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/utf8.h"

namespace cp437 {

// The Unicode character each byte shows on the screen. Bytes 01h-1Fh and 7Fh
// are the screen's pictures (smiley, hearts, house), not controls; 00h shows
// as a blank and FFh as a no-break blank.
// clang-format off
inline constexpr std::array<char32_t, 256> kGlyphs = {
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~',
    U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};
// clang-format on

// The UTF-8 bytes of each byte's glyph.
inline constexpr std::array<utf8::Encoded, 256> kUtf8Glyphs = [] {
  std::array<utf8::Encoded, 256> table{};
  for (std::size_t i = 0; i < 256; ++i) table[i] = utf8::Encode(kGlyphs[i]);
  return table;
}();

// The byte that shows `character` on the screen, or -1 when none does.
// Printable ASCII is itself, and the blank is 20h (00h shows one too); the
// pictures of 01h-1Fh and 7Fh and the glyphs of 80h-FFh (FFh the no-break
// space) are their bytes. A control character shows as no glyph.
constexpr int ByteOfGlyph(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return static_cast<int>(character);
  for (std::size_t i = 1; i < kGlyphs.size(); ++i)
    if (kGlyphs[i] == character && (i < 0x20 || i >= 0x7F)) return static_cast<int>(i);
  return -1;
}

namespace detail {

// Source text is UTF-8. ASCII (controls such as \r and \n included) stands for
// itself; any other character must be one of the code page's glyphs.
constexpr char ToByte(char32_t c) {
  if (c < 0x80) return static_cast<char>(c);
  if (int byte = ByteOfGlyph(c); byte >= 0) return static_cast<char>(byte);
  throw "a _cp437 literal holds a character that code page 437 lacks";
}

constexpr utf8::Decoded DecodeSource(const char* s, std::size_t left) {
  utf8::Decoded decoded = utf8::DecodeCharacter({s, left});
  if (!decoded.valid) throw "a _cp437 literal must be valid UTF-8";
  return decoded;
}

template <std::size_t N>
struct Utf8Source {
  char bytes[N];
  constexpr Utf8Source(const char (&text)[N]) {  // NOLINT: implicit, for the literal operator
    for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
  }
  constexpr std::size_t Size() const { return N - 1; }
};

template <std::size_t N>
constexpr std::size_t EncodedLength(const Utf8Source<N>& source) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < source.Size();
       i += DecodeSource(source.bytes + i, source.Size() - i).length)
    ++count;
  return count;
}

}  // namespace detail

// The bytes of a _cp437 literal, in static storage when bound to a constant.
template <std::size_t N>
struct Literal {
  std::array<char, N> bytes{};
  constexpr std::string_view View() const { return {bytes.data(), N}; }
  constexpr operator std::string_view() const { return View(); }  // NOLINT
  constexpr std::size_t Length() const { return N; }
};

}  // namespace cp437

namespace cp437::detail {

template <Utf8Source Source>
constexpr auto Encode() {
  constexpr std::size_t kLength = EncodedLength(Source);
  Literal<kLength> out;
  std::size_t at = 0;
  for (std::size_t i = 0; i < Source.Size();) {
    utf8::Decoded decoded = DecodeSource(Source.bytes + i, Source.Size() - i);
    out.bytes[at++] = ToByte(decoded.character);
    i += decoded.length;
  }
  return out;
}

// One constant per distinct literal, so a view of it never dangles.
template <Utf8Source Source>
inline constexpr auto kEncoded = Encode<Source>();

}  // namespace cp437::detail

template <cp437::detail::Utf8Source Source>
constexpr const auto& operator""_cp437() {
  return cp437::detail::kEncoded<Source>;
}
