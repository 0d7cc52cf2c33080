#pragma once

// The processor's instructions beyond those the build assumes. On x86-64
// the build assumes SSE2; the decoder's and the renderer's inner loops are
// compiled a second time for processors with AVX2, BMI1 and BMI2 (the wide
// build, `VEDIGRA_WIDE_TARGET`), and each load runs the one the processor
// can. Elsewhere (WebAssembly) there is no wide build.

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VEDIGRA_WIDE_BUILD 1
// On a function: compiled for the wide build. Its callers check
// UseWideBuild() first.
#define VEDIGRA_WIDE_TARGET [[gnu::target("avx2,bmi,bmi2")]]
#else
#define VEDIGRA_WIDE_BUILD 0
#endif

namespace processor {

// The processor runs the wide build. AVX2 counts only where the system
// saves the vector registers' upper halves too: the compiler's runtime
// reports it from CPUID only once OSXSAVE and XGETBV say the system has
// turned the YMM state on.
inline bool HasWideInstructions() {
#if VEDIGRA_WIDE_BUILD
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2");
#else
  return false;
#endif
}

inline bool& WideBuildChosen() {
  static bool chosen = HasWideInstructions();
  return chosen;
}

// Whether the inner loops run their wide build: where the processor has
// its instructions, unless a test has chosen otherwise.
inline bool UseWideBuild() { return WideBuildChosen(); }

// For the tests of each build: the wide build where the processor has its
// instructions (true, as at start), or the other one everywhere (false).
inline void ChooseWideBuild(bool wanted) { WideBuildChosen() = wanted && HasWideInstructions(); }

}  // namespace processor
