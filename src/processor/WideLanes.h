#pragma once

// Where the processor runs AVX, the hot loops take eight float (four double) lanes to a register
// instead of SSE2's four (two). The wide forms stand in functions built for AVX (TALIQ_WIDE_TARGET)
// and are chosen at run time through processorHasAvx; they use no fused multiply-add, so every lane
// rounds as the SSE2 form does and the two give the same samples.
#if defined (__SSE2__) && defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
 #include <immintrin.h>
 #define TALIQ_WIDE_LANES 1
 #define TALIQ_WIDE_TARGET __attribute__ ((target ("avx")))

namespace taliq
{
// Whether the processor and the system run AVX, asked once as the library loads.
inline const bool processorHasAvx = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx") != 0;
}();
} // namespace taliq
#endif
