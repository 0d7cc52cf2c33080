// Colour tables into grey levels.

#include "gif/grey_map.h"

#include "base/processor.h"
#include "gif/input.h"

#if VEDIGRA_WIDE_BUILD
#include <immintrin.h>
#endif
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace {

constexpr int16_t kWhite = 16;
constexpr int16_t kMiddle = 8;
constexpr uint16_t kRedWeight = 30;
constexpr uint16_t kGreenWeight = 59;
constexpr uint16_t kBlueWeight = 11;
constexpr uint16_t kLuminanceStep = 1501;

// Luminance of 0..255 components as 0..16: white gives 16.
int16_t Luminance(uint16_t red, uint16_t green, uint16_t blue) {
  return static_cast<int16_t>((kRedWeight * red + kGreenWeight * green + kBlueWeight * blue) /
                              kLuminanceStep);
}

#if VEDIGRA_WIDE_BUILD || defined(__wasm_simd128__)
// The vector builds divide the weighted sum, at most 25500, by 1501 as a
// multiplication: the high 16 bits of sum x 44710, shifted right by 10.
constexpr uint16_t kStepReciprocal = 44710;
constexpr int kReciprocalShift = 10;
constexpr bool ReciprocalDividesExactly() {
  for (uint32_t sum = 0; sum <= 255u * (kRedWeight + kGreenWeight + kBlueWeight); ++sum)
    if ((sum * kStepReciprocal >> 16 >> kReciprocalShift) != sum / kLuminanceStep) return false;
  return true;
}
static_assert(ReciprocalDividesExactly());
#endif

#if VEDIGRA_WIDE_BUILD

// The weighted sums of the four entries whose components begin at `rgb` plus
// `first`, from 16 bytes loaded at `rgb`: each entry's three bytes are moved
// into a 32-bit lane of their own, multiplied by the weights and added.
template <int first>
VEDIGRA_WIDE_TARGET inline __m128i FourSums(const uint8_t* rgb) {
  const __m128i lanes =
      _mm_setr_epi8(first, first + 1, first + 2, -1, first + 3, first + 4, first + 5, -1, first + 6,
                    first + 7, first + 8, -1, first + 9, first + 10, first + 11, -1);
  const __m128i weights = _mm_setr_epi8(kRedWeight, kGreenWeight, kBlueWeight, 0, kRedWeight,
                                        kGreenWeight, kBlueWeight, 0, kRedWeight, kGreenWeight,
                                        kBlueWeight, 0, kRedWeight, kGreenWeight, kBlueWeight, 0);
  __m128i components =
      _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rgb)), lanes);
  return _mm_madd_epi16(_mm_maddubs_epi16(components, weights), _mm_set1_epi16(1));
}

// The luminances of eight entries' sums, one a 16-bit lane.
VEDIGRA_WIDE_TARGET inline __m128i EightLuminances(__m128i lowSums, __m128i highSums) {
  __m128i sums = _mm_packs_epi32(lowSums, highSums);
  return _mm_srli_epi16(
      _mm_mulhi_epu16(sums, _mm_set1_epi16(static_cast<int16_t>(kStepReciprocal))),
      kReciprocalShift);
}

// The wide build's levels of the first entries of a table, sixteen a step
// from its 48 bytes, read from four 16-byte loads within them; gives the
// entries done.
VEDIGRA_WIDE_TARGET uint16_t SixteenLevelsAStep(const uint8_t* rgb, uint16_t entries,
                                                const uint8_t* levelOf, uint8_t* levels) {
  const __m128i lowLevels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(levelOf));
  const __m128i white = _mm_set1_epi8(static_cast<char>(levelOf[kWhite]));
  const __m128i whiteLuminance = _mm_set1_epi8(kWhite);
  uint16_t i = 0;
  for (; i + 16 <= entries; i += 16, rgb += 48) {
    __m128i luminances =
        _mm_packus_epi16(EightLuminances(FourSums<0>(rgb), FourSums<0>(rgb + 12)),
                         EightLuminances(FourSums<0>(rgb + 24), FourSums<4>(rgb + 32)));
    __m128i level = _mm_blendv_epi8(_mm_shuffle_epi8(lowLevels, luminances), white,
                                    _mm_cmpeq_epi8(luminances, whiteLuminance));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(levels + i), level);
  }
  return i;
}
#endif

#if defined(__wasm_simd128__)
// WebAssembly SIMD's levels of the first entries of a table, sixteen a step
// from its 48 bytes: each component of the sixteen gathered into a vector of
// its own from a swizzle of each load, the weighted sums in 16-bit lanes,
// divided as the wide build divides them (in 32-bit lanes, where it has the
// high half of 16-bit ones), and each luminance's level looked up in one
// swizzle, which gives 0 for 16: white comes from a compare. Gives the
// entries done.
uint16_t SixteenLevelsAStepSimd128(const uint8_t* rgb, uint16_t entries, const uint8_t* levelOf,
                                   uint8_t* levels) {
  const v128_t lowLevels = wasm_v128_load(levelOf);
  const v128_t white = wasm_i8x16_splat(static_cast<int8_t>(levelOf[kWhite]));
  const v128_t whiteLuminance = wasm_i8x16_splat(kWhite);
  const v128_t reciprocal = wasm_i16x8_splat(static_cast<int16_t>(kStepReciprocal));
  auto weighted = [](v128_t red, v128_t green, v128_t blue) {
    return wasm_i16x8_add(wasm_i16x8_add(wasm_i16x8_mul(red, wasm_i16x8_splat(kRedWeight)),
                                         wasm_i16x8_mul(green, wasm_i16x8_splat(kGreenWeight))),
                          wasm_i16x8_mul(blue, wasm_i16x8_splat(kBlueWeight)));
  };
  auto luminances = [&](v128_t sums) {
    return wasm_u16x8_narrow_i32x4(
        wasm_u32x4_shr(wasm_u32x4_extmul_low_u16x8(sums, reciprocal), 16 + kReciprocalShift),
        wasm_u32x4_shr(wasm_u32x4_extmul_high_u16x8(sums, reciprocal), 16 + kReciprocalShift));
  };
  // Where component k of each of the sixteen entries lies in each of the
  // three loads (byte 3j + k of the 48), and `_` (80h) where it lies in
  // another, which a swizzle makes a zero byte. V8 keeps these in registers,
  // where it would build the lane order of every shuffle anew.
  using LaneOrders = v128_t[3];
  constexpr int8_t _ = -128;
  // clang-format off
  const LaneOrders redOf = {
      wasm_i8x16_const(0, 3, 6, 9, 12, 15, _, _, _,  _,  _,  _,  _,  _,  _,  _),
      wasm_i8x16_const(_, _, _, _,  _,  _, 2, 5, 8, 11, 14,  _,  _,  _,  _,  _),
      wasm_i8x16_const(_, _, _, _,  _,  _, _, _, _,  _,  _,  1,  4,  7, 10, 13)};
  const LaneOrders greenOf = {
      wasm_i8x16_const(1, 4, 7, 10, 13, _, _, _, _,  _,  _,  _,  _,  _,  _,  _),
      wasm_i8x16_const(_, _, _,  _,  _, 0, 3, 6, 9, 12, 15,  _,  _,  _,  _,  _),
      wasm_i8x16_const(_, _, _,  _,  _, _, _, _, _,  _,  _,  2,  5,  8, 11, 14)};
  const LaneOrders blueOf = {
      wasm_i8x16_const(2, 5, 8, 11, 14, _, _, _,  _,  _, _,  _,  _,  _,  _,  _),
      wasm_i8x16_const(_, _, _,  _,  _, 1, 4, 7, 10, 13, _,  _,  _,  _,  _,  _),
      wasm_i8x16_const(_, _, _,  _,  _, _, _, _,  _,  _, 0,  3,  6,  9, 12, 15)};
  // clang-format on
  uint16_t i = 0;
  for (; i + 16 <= entries; i += 16, rgb += 48) {
    const v128_t loads[3] = {wasm_v128_load(rgb), wasm_v128_load(rgb + 16),
                             wasm_v128_load(rgb + 32)};
    auto gathered = [&loads](const LaneOrders& of) {
      return wasm_v128_or(
          wasm_v128_or(wasm_i8x16_swizzle(loads[0], of[0]), wasm_i8x16_swizzle(loads[1], of[1])),
          wasm_i8x16_swizzle(loads[2], of[2]));
    };
    const v128_t red = gathered(redOf);
    const v128_t green = gathered(greenOf);
    const v128_t blue = gathered(blueOf);
    const v128_t lowSums =
        weighted(wasm_u16x8_extend_low_u8x16(red), wasm_u16x8_extend_low_u8x16(green),
                 wasm_u16x8_extend_low_u8x16(blue));
    const v128_t highSums =
        weighted(wasm_u16x8_extend_high_u8x16(red), wasm_u16x8_extend_high_u8x16(green),
                 wasm_u16x8_extend_high_u8x16(blue));
    const v128_t luminance = wasm_u8x16_narrow_i16x8(luminances(lowSums), luminances(highSums));
    const v128_t level =
        wasm_v128_or(wasm_i8x16_swizzle(lowLevels, luminance),
                     wasm_v128_and(wasm_i8x16_eq(luminance, whiteLuminance), white));
    wasm_v128_store(levels + i, level);
  }
  return i;
}
#endif

// Contrast is applied after brightness: a positive one pushes a level away
// from the middle, a negative one pulls it towards it and can carry it across.
int16_t AdjustedLevel(int16_t luminance, int16_t brightness, int16_t contrast) {
  int16_t level = static_cast<int16_t>(luminance + brightness);
  level = static_cast<int16_t>(level >= kMiddle ? level + contrast : level - contrast);
  if (level < 0) level = 0;
  if (level > kWhite) level = kWhite;
  return level;
}

}  // namespace

// The level of an entry depends only on its luminance, so the seventeen
// possible ones are worked out first. A table that lies whole in the input
// buffer is read in place.
void ReadColourTable(int16_t brightness, int16_t contrast, uint8_t half, uint8_t bits) {
  uint8_t levelOf[kWhite + 1];
  for (int16_t luminance = 0; luminance <= kWhite; ++luminance)
    levelOf[luminance] = static_cast<uint8_t>(AdjustedLevel(luminance, brightness, contrast));
  uint8_t* levels = Decoder().GreyMap + half * 256;
  const uint16_t entries = static_cast<uint16_t>(1u << bits);
  InputState& in = Decoder().Input;
  if (in.FillCount - in.Position >= 3 * entries) {
    const uint8_t* rgb = in.ReadBuffer + in.Position;
    uint16_t i = 0;
#if VEDIGRA_WIDE_BUILD
    if (processor::UseWideBuild()) i = SixteenLevelsAStep(rgb, entries, levelOf, levels);
#elif defined(__wasm_simd128__)
    i = SixteenLevelsAStepSimd128(rgb, entries, levelOf, levels);
#endif
    for (rgb += 3 * i; i < entries; ++i, rgb += 3)
      levels[i] = levelOf[Luminance(rgb[0], rgb[1], rgb[2])];
    in.Position = static_cast<uint16_t>(in.Position + 3 * entries);
    return;
  }
  for (uint16_t i = 0; i < entries; ++i) {
    uint16_t red = ReadByte();
    uint16_t green = ReadByte();
    uint16_t blue = ReadByte();
    levels[i] = levelOf[Luminance(red, green, blue)];
  }
}

void SetDefaultGreyRamp() {
  for (uint16_t i = 0; i < 256; ++i) Decoder().GreyMap[i] = static_cast<uint8_t>(i % (kWhite + 1));
}

const uint8_t* GreyLevels(uint8_t half) { return Decoder().GreyMap + half * 256; }
